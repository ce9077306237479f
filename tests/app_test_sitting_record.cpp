// 錄字, the record of a sitting: the rule over pointer paths with fake clocks, Backspace, the file's
// name and text, and the file written through the App after every recorded character.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/app.h"
#include "app/sitting_record.h"
#include "test_support.h"

namespace lingban {
namespace {

// A row of three touching characters (天 地 人, size 50, hit radius 31) and two answer circles
// (是, 否) with their characters inside, in board pixels.
Board sitting_board() {
  // The two answer characters go in first, so 是 and 否 have indices 0 and 1 and 天 has index 2. The
  // test with a second batch rewrites `placements[2]` and depends on this order.
  Board b;
  b.page_w = 1000;
  b.page_h = 600;
  auto put = [&](const char32_t c, float x, float y, uint8_t kind) {
    Placement p;
    p.code_point = static_cast<uint32_t>(c);
    p.x = x;
    p.y = y;
    p.size = 50;
    p.kind = kind;
    b.placements.push_back(p);
  };
  put(U'是', 500, 300, KIND_CIRCLE);
  put(U'否', 700, 300, KIND_CIRCLE);
  // The row is spaced 50 apart with a hit radius of 31, so neighbours overlap: 天 reaches x = 131
  // while 地 begins at 119. A pointer sliding along the row never crosses blank board.
  put(U'天', 100, 100, KIND_BOARD);
  put(U'地', 150, 100, KIND_BOARD);
  put(U'人', 200, 100, KIND_BOARD);
  b.circle_outlines.push_back({500, 300, 60, 2});
  b.circle_outlines.push_back({700, 300, 60, 2});
  return b;
}

// YES_RIM is 45 from the centre of 是: outside the character's own radius of 31 but inside the
// outline's 60, so only the circle can catch it.
const Vec2 TIAN{100, 100}, DI{150, 100}, REN{200, 100}, YES_RIM{545, 300}, NO{700, 300}, BLANK{400, 500};

// The wall time of input-clock second t: 2026-12-15 21:59:50 plus t.
std::tm wall_at(double t) {
  // `tm_year` counts from 1900 and `tm_mon` from 0, so 126 and 11 mean December 2026.
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 11;
  tm.tm_mday = 15;
  // The cast drops the fraction: t = 1.5 gives 21:59:51, and t = 21.5 gives 22:00:11, which
  // carries into the next hour.
  const int s = 21 * 3600 + 59 * 60 + 50 + static_cast<int>(t);  // within the day in these tests
  tm.tm_hour = s / 3600;
  tm.tm_min = s / 60 % 60;
  tm.tm_sec = s % 60;
  return tm;
}

// One frame of input. An empty `at` means the pointer is outside the window, which is different
// from resting on BLANK.
struct Step {
  double t;
  std::optional<Vec2> at;
};

// The record's units with "/" between lines.
std::string units_of(const SittingRecord& rec) {
  std::string out;
  for (size_t i = 0; i < rec.lines.size(); ++i) {
    if (i > 0) out += "/";
    for (const std::string& u : rec.lines[i].units) out += u;
  }
  return out;
}

SittingRecord run_path(const std::vector<Step>& path, double record_secs = 1.5, double break_secs = 8) {
  const Board board = sitting_board();
  SittingRecord rec = begin_sitting_record(wall_at(0), 42);
  double now = 0;
  // The lambda holds `now` by reference, so the loop must set `now` before each step; otherwise a
  // unit would get the previous frame's time.
  const WallClock wall = [&now] { return wall_at(now); };
  for (const Step& s : path) {
    now = s.t;
    step_record(rec, board, s.at, s.t, record_secs, break_secs, wall);
  }
  return rec;
}

TEST(SittingRecord, PointerPathsRecordWhatRestedLongEnough) {
  struct Case {
    const char* what;
    std::vector<Step> path;
    std::string want;
  };
  // A unit is recorded at the frame that completes its rest, and the break rows compare those
  // frames. In the long row 地 completes at 3.5 and 人 at 11.75, a gap of 8.25 that opens a line;
  // the last 天 completes at 19.75, exactly 8 later, and stays on it.
  const Case cases[] = {
      {"a rest shorter than the record time", {{0, TIAN}, {1.49, TIAN}, {1.6, BLANK}, {9, BLANK}}, ""},
      {"one long rest is one character", {{0, TIAN}, {1.5, TIAN}, {3, TIAN}, {10, TIAN}, {30, TIAN}}, "天"},
      {"leave to the blank and return: twice", {{0, TIAN}, {1.6, TIAN}, {2, BLANK}, {2.1, TIAN}, {3.7, TIAN}}, "天天"},
      {"leave the window and return: twice", {{0, TIAN}, {1.6, TIAN}, {2, std::nullopt}, {2.1, TIAN}, {3.7, TIAN}},
       "天天"},
      {"over a neighbour and back without leaving the characters: once",
       {{0, TIAN}, {1.6, TIAN}, {2, DI}, {2.3, TIAN}, {6, TIAN}},
       "天"},
      {"passing over characters records none of them", {{0, TIAN}, {0.5, DI}, {1, REN}, {1.5, BLANK}}, ""},
      {"resting on the next character records it", {{0, TIAN}, {1.6, TIAN}, {2, DI}, {3.6, DI}, {4, REN}, {5.5, REN}},
       "天地人"},
      {"an answer circle, also from its rim, in brackets", {{0, YES_RIM}, {1.5, YES_RIM}, {2, NO}, {3.5, NO}},
       "【是】【否】"},
      {"the rest counts from arriving, not from the first frame over it",
       {{0, BLANK}, {5, TIAN}, {6.4, TIAN}, {6.5, TIAN}},
       "天"},
      {"a pause over the break time starts a line",
       {{0, TIAN}, {1.5, TIAN}, {2, DI}, {3.5, DI}, {10.25, REN}, {11.75, REN}, {12, BLANK}, {13, TIAN}, {19.75, TIAN}},
       "天地/人天"},
      {"a pause of exactly the break time keeps the line", {{0, TIAN}, {1.5, TIAN}, {8, DI}, {9.5, DI}}, "天地"},
      {"a pause just over it does not", {{0, TIAN}, {1.5, TIAN}, {8.25, DI}, {9.75, DI}}, "天/地"},
  };
  // The rows run with the defaults of 1.5 and 8 seconds.
  for (const Case& c : cases) EXPECT_EQ(units_of(run_path(c.path)), c.want) << c.what;
}

TEST(SittingRecord, TheRecordTimeAndBreakAreTheSettings) {
  // Times are exact binary fractions, so the pauses are exactly what they read.
  const std::vector<Step> path = {{0, TIAN}, {0.5, TIAN}, {1, DI}, {1.5, DI}, {4, REN}, {4.5, REN}};
  // Each rest lasts exactly 0.5, which is enough. 地 completes at 1.5 and 人 at 4.5, so the gap of 3
  // exceeds a break of 2 but not the break of 3 used below.
  EXPECT_EQ(units_of(run_path(path, 0.5, 2)), "天地/人");
  EXPECT_EQ(units_of(run_path(path, 0.75, 2)), "");
  EXPECT_EQ(units_of(run_path(path, 0.5, 3)), "天地人");
}

TEST(SittingRecord, BackspaceTakesTheLastUnitBackAndAnEmptiedLineWithIt) {
  SittingRecord rec = run_path({{0, TIAN}, {1.5, TIAN}, {2, DI}, {3.5, DI}, {20, REN}, {21.5, REN}});
  ASSERT_EQ(units_of(rec), "天地/人");
  EXPECT_TRUE(take_back_last(rec));
  // Had the emptied second line stayed, the result would be "天地/" with a trailing mark.
  EXPECT_EQ(units_of(rec), "天地");
  EXPECT_EQ(recorded_units(rec), 2u);
  EXPECT_TRUE(take_back_last(rec));
  EXPECT_TRUE(take_back_last(rec));
  EXPECT_EQ(units_of(rec), "");
  // Taking back from an empty record is allowed and reports that nothing was removed.
  EXPECT_FALSE(take_back_last(rec));
}

TEST(SittingRecord, TheRestingPointerAsksForARepaintUntilItRecords) {
  const Board board = sitting_board();
  SittingRecord rec = begin_sitting_record(wall_at(0), 1);
  // The wall clock stands still here, so the countdown can only come from the input time passed to
  // each call.
  const WallClock wall = [] { return wall_at(0); };
  step_record(rec, board, TIAN, 10, 1.5, 8, wall);
  // The result is the number of seconds still to wait: the rest began at 10, so 1.5 remain at 10
  // and 0.5 at 11.
  EXPECT_EQ(record_pending(rec, 10, 1.5), 1.5);
  EXPECT_EQ(record_pending(rec, 11, 1.5), 0.5);
  step_record(rec, board, TIAN, 11.5, 1.5, 8, wall);
  EXPECT_EQ(record_pending(rec, 11.5, 1.5), std::nullopt);  // recorded: nothing pending
  step_record(rec, board, BLANK, 12, 1.5, 8, wall);
  EXPECT_EQ(record_pending(rec, 12, 1.5), std::nullopt);
}

TEST(SittingRecord, TheTailShowsTheNewestUnitsWithLineMarks) {
  const SittingRecord rec = run_path({{0, TIAN}, {1.5, TIAN}, {2, DI}, {3.5, DI}, {20, REN}, {21.5, REN}});
  EXPECT_EQ(record_tail(rec, 30), "天地／人");
  // The limit counts units, not line marks: two units across a line break still show the mark
  // between them. With a limit of one, no mark leads the text.
  EXPECT_EQ(record_tail(rec, 2), "地／人");
  EXPECT_EQ(record_tail(rec, 1), "人");
  EXPECT_EQ(record_tail(rec, 0), "");
}

TEST(SittingRecord, TheFileNameAndText) {
  const SittingRecord rec = run_path({{0, TIAN}, {1.5, TIAN}, {2, YES_RIM}, {3.5, YES_RIM}, {20, REN}, {21.5, REN}});
  EXPECT_EQ(sitting_record_name(rec), "乩文-20261215-215950.txt");
  // A line carries the wall time of its first unit: 天 at 1.5 gives 21:59:51, although 【是】 followed
  // at 3.5. The heading uses the start time and seed given to `begin_sitting_record`.
  EXPECT_EQ(sitting_record_text(rec, "指仙全螢幕 方格"),
            "乩文　2026-12-15 21:59:50　指仙全螢幕 方格　種子 42\n"
            "21:59:51　天【是】\n"
            "22:00:11　人\n");
  EXPECT_EQ(sitting_saved_status(std::filesystem::path("/p/乩文-20261215-215950.txt"), 3),
            "已存乩文：/p/乩文-20261215-215950.txt（3 字）");
}

// ---- Through the App ---------------------------------------------------------------------------

class SittingApp : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.panel.data_folder = dir_.path();
    app_.settings = BoardSettings(42);
    app_.settings.mode = LayoutMode::Screen;
    app_.settings.record_on = true;
    // The builder ignores its arguments, so the positions stay fixed whatever the settings or
    // font.
    app_.builder = [](const BoardSettings&, const WordLibrary&, const FontHandle&) { return sitting_board(); };
    app_.wall_clock = [this] { return wall_at(now_); };
  }
  std::string read(const std::filesystem::path& p) {
    // Binary mode keeps line ends untranslated, so the file is compared byte for byte.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::vector<std::filesystem::path> records() {
    std::vector<std::filesystem::path> out;
    // The search covers subfolders too, so a record written anywhere under the data folder is
    // found.
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir_.path())) {
      if (e.path().filename().string().rfind("乩文-", 0) == 0) out.push_back(e.path());
    }
    return out;
  }
  void at(double t, std::optional<Vec2> p, bool take_back = false) {
    // The wall clock reads `now_`, so it has to move before the step runs.
    now_ = t;
    (void)step_sitting_record(app_, p, t, take_back);
  }
  test::TempDir dir_;
  App app_;
  double now_ = 0;
};

TEST_F(SittingApp, EveryRecordedCharacterIsOnDiskAtOnceAndLeavingSaysWhere) {
  enter_fullscreen(app_, 0);
  ASSERT_TRUE(app_.fullscreen && app_.fullscreen->record);
  at(0, TIAN);
  at(1, TIAN);
  EXPECT_TRUE(records().empty());  // nothing recorded, no file
  at(1.5, TIAN);
  // The path is taken while the sitting is open, because the status is checked against it after
  // leaving.
  const std::filesystem::path file = sitting_record_path(app_);
  ASSERT_EQ(records(), std::vector<std::filesystem::path>{file});
  EXPECT_EQ(read(file), "乩文　2026-12-15 21:59:50　指仙全螢幕 方格　種子 42\n21:59:51　天\n");
  at(2, NO);
  at(3.5, NO);
  EXPECT_EQ(read(file), "乩文　2026-12-15 21:59:50　指仙全螢幕 方格　種子 42\n21:59:51　天【否】\n");
  // 否 is still under the pointer, but its rest was already recorded, so this frame only removes it
  // and does not add it again.
  at(4, NO, true);  // Backspace
  EXPECT_EQ(read(file), "乩文　2026-12-15 21:59:50　指仙全螢幕 方格　種子 42\n21:59:51　天\n");
  leave_fullscreen(app_);
  // The count is what remains after Backspace: one, not the two recorded.
  EXPECT_EQ(app_.status, sitting_saved_status(file, 1));
}

// A new batch puts another character under a pointer that has not moved: it is recorded after its
// own rest, like any character the pointer comes to.
TEST_F(SittingApp, ANewBatchUnderARestingPointerIsANewRest) {
  int builds = 0;
  app_.builder = [&builds](const BoardSettings&, const WordLibrary&, const FontHandle&) {
    Board b = sitting_board();
    // The first build sees `builds` at 0 and keeps 天; later builds replace it at the same
    // position.
    if (builds++ > 0) b.placements[2].code_point = U'玄';  // the second board has 玄 where 天 was
    return b;
  };
  enter_fullscreen(app_, 0);
  at(0, TIAN);
  at(1.5, TIAN);
  app_.settings.seed = 43;
  regenerate_fullscreen(app_);
  // The new rest starts at this frame, not at 0: one second has passed at 3, and the full 1.5 only
  // at 3.5.
  at(2, TIAN);
  at(3, TIAN);
  EXPECT_EQ(recorded_units(*app_.fullscreen->record), 1u) << "the new character's rest has only begun";
  at(3.5, TIAN);
  EXPECT_EQ(record_tail(*app_.fullscreen->record, 30), "天玄");
}

TEST_F(SittingApp, ASittingWithNothingRecordedWritesNoFileAndRecordingOffKeepsNoRecord) {
  enter_fullscreen(app_, 0);
  at(0, TIAN);
  at(1, BLANK);
  // A marker text shows whether leaving touched the status at all.
  app_.status = "before";
  leave_fullscreen(app_);
  EXPECT_EQ(app_.status, "before");
  EXPECT_TRUE(records().empty());

  app_.settings.record_on = false;
  enter_fullscreen(app_, 10);
  EXPECT_FALSE(app_.fullscreen->record.has_value());
  // Ten seconds on one character would be recorded if recording were on.
  at(10, TIAN);
  at(20, TIAN);
  leave_fullscreen(app_);
  EXPECT_TRUE(records().empty());
}

}  // namespace
}  // namespace lingban
