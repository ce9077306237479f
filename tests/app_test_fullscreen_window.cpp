// The full-screen pointer view in the real window under Xvfb (1280 × 800, started here with
// -noreset so the pointer placed by xdotool stays where it was put): a screenshot run entered
// with "--fullscreen" over a character shows the board, the help banner, the hovered ring, the
// orange link circles and the word bar; Space gives a new board; Esc gives the window back.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "board_test_support.h"
#include "layout/placement.h"
#include "platform/utf8_path.h"
#include "raster/image.h"
#include "raster/png_io.h"
#include "settings/settings_file.h"
#include "settings/text_syntax.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using Clock = std::chrono::steady_clock;

// Raw screen pixels (blue, green, red, unused): light grey text pixels in the help banner's strip
// (rows 15 to 44), and the share of the gold theme's character colour rgb(232, 196, 120).
int banner_pixels(const std::string& px) {
  int n = 0;
  for (size_t i = size_t{15} * 1280 * 4; i < size_t{45} * 1280 * 4 && i + 3 < px.size(); i += 4) {
    const auto b = static_cast<uint8_t>(px[i]), g = static_cast<uint8_t>(px[i + 1]), r = static_cast<uint8_t>(px[i + 2]);
    n += r == g && g == b && r >= 150 ? 1 : 0;
  }
  return n;
}
double board_share(const std::string& px) {
  size_t gold = 0;
  for (size_t i = 0; i + 3 < px.size(); i += 4) {
    gold += static_cast<uint8_t>(px[i]) == 120 && static_cast<uint8_t>(px[i + 1]) == 196 &&
                    static_cast<uint8_t>(px[i + 2]) == 232
                ? 1
                : 0;
  }
  return px.empty() ? 0 : static_cast<double>(gold) / static_cast<double>(px.size() / 4);
}
// Share of pixels that differ between two looks at the screen.
double differing_share(const std::string& a, const std::string& b) {
  if (a.size() != b.size() || a.empty()) return 1;
  size_t differing = 0;
  for (size_t i = 0; i < a.size(); i += 4) differing += a.compare(i, 4, b, i, 4) != 0;
  return static_cast<double>(differing) / static_cast<double>(a.size() / 4);
}

class FullscreenWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tmp_.emplace();
    folder_ = tmp_->path();
    fs::create_directories(folder_ / "fb");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = test::spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x800x24",
                         "-nolisten", "tcp", "-noreset", "-fbdir", (folder_ / "fb").string()},
                        test::environment_without_display(), -1, "/dev/null", fds[1]);
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    ASSERT_GT(xvfb_, 0) << "Xvfb could not be started";
    ASSERT_FALSE(number.empty()) << "Xvfb named no display";
    display_ = std::stoi(number);
    exe_ = folder_ / "lingban";
    fs::copy_file(LINGBAN_EXE, exe_);
  }
  static void TearDownTestSuite() {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      int st = 0;
      waitpid(xvfb_, &st, 0);
      xvfb_ = -1;
    }
    tmp_.reset();
  }

  static std::vector<std::string> env() {
    return test::environment_without_display({"DISPLAY=:" + std::to_string(display_)});
  }
  // Runs xdotool with the arguments (an argument list, no shell) and returns its standard output.
  static std::string xdotool(const std::vector<std::string>& args) {
    test::RunOptions options;
    options.search_path = true;
    options.err = test::RunOptions::Stderr::Discard;
    options.env = {{"DISPLAY", ":" + std::to_string(display_)}};
    return test::run_program("xdotool", args, options).out;
  }
  // "WxH" of the program's window, empty when it is not found.
  static std::string window_size() {
    const std::string ids = xdotool({"search", "--onlyvisible", "--name", "雲箋靈板"});
    if (ids.empty()) return {};
    const std::string id = ids.substr(0, ids.find('\n'));
    const std::string geo = xdotool({"getwindowgeometry", id});
    const size_t at = geo.find("Geometry: ");
    if (at == std::string::npos) return {};
    return geo.substr(at + 10, geo.find('\n', at) - at - 10);
  }
  // The pixels of Xvfb's screen as it shows now (the tail of its XWD frame-buffer file).
  static std::string screen_pixels() {
    const std::string all = test::read_file(folder_ / "fb" / "Xvfb_screen0");
    const size_t n = size_t{1280} * 800 * 4;
    return all.size() >= n ? all.substr(all.size() - n) : std::string();
  }

  // The screen as soon as it shows what `shows` looks for, at most 60 seconds; else the last look.
  template <typename Shows>
  static std::string screen_when(Shows shows) {
    std::string px = screen_pixels();
    const auto t0 = Clock::now();
    while (!shows(px) && Clock::now() - t0 < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      px = screen_pixels();
    }
    return px;
  }

  static inline int display_ = 0;
  static inline pid_t xvfb_ = -1;
  static inline std::optional<test::TempDir> tmp_;
  static inline fs::path folder_;
  static inline fs::path exe_;
};

struct ShotCounts {
  int banner = 0;      // light grey text in the banner strip
  int word_bar = 0;    // the word bar's text colour in the bottom 48 rows
  int hover_ring = 0;  // the gold ring of the hovered character
  int orange = 0;      // the link rings
  double board = 0;    // share of the gold theme's character colour
};

ShotCounts count(const Image& img) {
  ShotCounts c;
  uint64_t gold = 0;
  for (uint32_t y = 0; y < img.height; ++y) {
    for (uint32_t x = 0; x < img.width; ++x) {
      const uint8_t* p = img.pixel(x, y);
      const int r = p[0], g = p[1], b = p[2];
      if (y >= 15 && y < 45 && r == g && g == b && r >= 150) ++c.banner;
      if (y + 48 >= img.height && r == 255 && g == 224 && b == 154) ++c.word_bar;
      if (r == 255 && g == 208 && b == 48) ++c.hover_ring;
      if (r == 255 && g == 122 && b == 26) ++c.orange;
      if (r == 232 && g == 196 && b == 120) ++gold;
    }
  }
  c.board = static_cast<double>(gold) / (static_cast<double>(img.width) * img.height);
  return c;
}

TEST_F(FullscreenWindow, ShotOverACharacterShowsTheBoardBannerLinksAndWordBar) {
  // Every start draws a fresh batch, so a character that forms no word on its board is possible:
  // a few cells of the grid are tried until one shows links.
  const int cells[][2] = {{358, 180}, {795, 117}, {233, 305}, {920, 555}, {420, 680}, {1045, 242}, {545, 492}};
  bool linked = false;
  for (const auto& cell : cells) {
    xdotool({"mousemove", std::to_string(cell[0]), std::to_string(cell[1])});
    const fs::path shot = folder_ / "fullscreen.png";
    fs::remove(shot);
    test::RunOptions opts;
    opts.env = {{"DISPLAY", ":" + std::to_string(display_)}, {"ASAN_OPTIONS", "detect_leaks=0"}};
    opts.err = test::RunOptions::Stderr::Discard;
    const test::RunResult r = test::run_program(
        exe_.string(), {"--mode", "screen", "--fullscreen", "--shot-delay", "2", "--shot", shot.string()}, opts);
    ASSERT_EQ(r.status, 0);
    EXPECT_GE(r.seconds, 2.0) << "the picture waits for the delay";
    Image img;
    ASSERT_EQ(read_png(shot.string(), img), "");
    ASSERT_EQ(img.width, 1280u);
    ASSERT_EQ(img.height, 800u);
    const ShotCounts c = count(img);
    std::printf("[ pointer %4d %3d ] board %.3f banner %d ring %d orange %d bar %d\n", cell[0], cell[1], c.board,
                c.banner, c.hover_ring, c.orange, c.word_bar);
    EXPECT_GT(c.board, 0.02) << "the board fills the screen";
    // The banner shows for the first 6 seconds: a run that took longer (a busy machine) may have
    // taken its picture after that.
    if (r.seconds < 6.0) {
      EXPECT_GT(c.banner, 100) << "the help banner in its first 6 seconds";
    }
    if (c.hover_ring == 0) continue;  // between characters
    EXPECT_GT(c.word_bar, 15) << "the word bar under a hovered character";
    if (c.orange > 200) {
      linked = true;
      break;
    }
  }
  EXPECT_TRUE(linked) << "no tried character showed orange link circles";
}

TEST_F(FullscreenWindow, SpaceGivesANewBoardAndEscGivesTheWindowBack) {
  xdotool({"mousemove", "1279", "400"});  // beside the right column: no hover
  const fs::path err = folder_ / "err.txt";
  const pid_t pid = test::spawn({exe_.string(), "--mode", "screen", "--fullscreen"}, env(), -1, err.string());
  ASSERT_GT(pid, 0);
  // A frame of the board without the help banner (it shows for the first 6 seconds; on a busy
  // machine the first frame may come later).
  const std::string before =
      screen_when([](const std::string& px) { return board_share(px) > 0.02 && banner_pixels(px) < 100; });
  ASSERT_GT(board_share(before), 0.02) << "no board";
  ASSERT_LT(banner_pixels(before), 100) << "the help banner never went";
  EXPECT_EQ(window_size(), "1280x800") << "full screen";

  xdotool({"key", "space"});
  const std::string after = screen_when(
      [&](const std::string& px) { return board_share(px) > 0.02 && differing_share(before, px) > 0.05; });
  EXPECT_GT(differing_share(before, after), 0.05) << "Space draws a new batch of characters";

  xdotool({"key", "Escape"});
  const std::string back = screen_when(
      [&](const std::string& px) { return differing_share(after, px) > 0.05 && window_size() == "1280x860"; });
  EXPECT_EQ(window_size(), "1280x860") << "the window is back at its size";
  EXPECT_GT(differing_share(after, back), 0.05) << "the main window shows again";

  kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
}

// The one record file under `folder` ("乩文-*.txt" in the print folder), empty when there is none.
fs::path record_file(const fs::path& folder) {
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(folder, ec)) {
    const std::string name = utf8_of(e.path().filename());
    if (name.rfind("乩文-", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".txt") return e.path();
  }
  return {};
}

// The characters of the record's phrase lines (after "HH:MM:SS　"), lines joined.
std::string recorded_text(const std::string& file_text) {
  std::string out;
  size_t at = file_text.find('\n');
  while (at != std::string::npos && at + 1 < file_text.size()) {
    const size_t end = file_text.find('\n', at + 1);
    const std::string line = file_text.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
    const std::string sep = "　";
    if (line.size() > 8 + sep.size() && line.compare(8, sep.size(), sep) == 0) out += line.substr(8 + sep.size());
    at = end;
  }
  return out;
}

// 錄字 in the real window: the pointer rests on three characters and one answer circle in turn
// (the first already under the pointer when the view opens, before any movement); each is in the
// record file once the rest has passed. Then the pointer goes to a fourth character and the
// program is killed with SIGKILL at once: the file holds every character recorded before, and
// possibly the last one, never a broken file.
TEST_F(FullscreenWindow, ASittingRecordsWhatThePointerRestsOnAndAKillLosesAtMostTheLast) {
  const fs::path dir = folder_ / "sitting";
  fs::create_directories(dir);
  fs::copy_file(LINGBAN_EXE, dir / "lingban", fs::copy_options::overwrite_existing);
  const std::string ini =
      "notice_seen=1\nrecord_on=1\nrecord_secs=0.5\nrecord_break_secs=600\ncircle=2|0.88|0.86|30|是\n";
  ASSERT_TRUE(test::write_file(dir / "設定.ini", ini));

  // The board the window builds for seed 42 on this 1280 × 800 screen, placed by the program's
  // own layout with the same settings.
  BoardSettings s = read_settings_text(ini);
  s.seed = 42;
  s.mode = LayoutMode::Screen;
  s.screen_w = 1280;
  s.screen_h = 800;
  const Board board = test::board_for(s);
  ASSERT_EQ(board.page_w, 1280);
  ASSERT_EQ(board.circle_outlines.size(), 1u);
  // Three board characters far from each other, from the circle and from the screen's edges.
  std::vector<const Placement*> picked;
  for (const Placement& p : board.placements) {
    if (p.kind != KIND_BOARD || !p.hoverable || p.x < 150 || p.x > 1130 || p.y < 150 || p.y > 650) continue;
    const CircleOutline& c = board.circle_outlines[0];
    if (std::hypot(p.x - c.x, p.y - c.y) < c.r + 2 * p.size) continue;
    bool apart = true;
    for (const Placement* q : picked) apart = apart && std::hypot(p.x - q->x, p.y - q->y) > 4 * p.size;
    if (apart) picked.push_back(&p);
    if (picked.size() == 4) break;
  }
  ASSERT_EQ(picked.size(), 4u);
  auto ch = [](const Placement* p) {
    std::string out;
    append_utf8(out, p->code_point);
    return out;
  };
  auto move_to = [](float x, float y) {
    xdotool({"mousemove", std::to_string(static_cast<int>(x)), std::to_string(static_cast<int>(y))});
  };
  // Waits until the record file's phrases read `want` (within 60 s, both cores loaded).
  auto wait_for = [&](const std::string& want) {
    std::string got;
    for (int i = 0; i < 600; ++i) {
      const fs::path f = record_file(dir);
      if (!f.empty()) {
        got = recorded_text(test::read_file(f));
        if (got == want) return got;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return got;
  };

  move_to(picked[0]->x, picked[0]->y);
  const pid_t pid = test::spawn({(dir / "lingban").string(), "--mode", "screen", "--fullscreen", "--seed", "42"},
                                env(), -1, (dir / "err.txt").string());
  ASSERT_GT(pid, 0);
  std::string want = ch(picked[0]);
  EXPECT_EQ(wait_for(want), want) << "the pointer resting where the view opened";
  for (size_t i = 1; i < 3; ++i) {
    move_to(picked[i]->x, picked[i]->y);
    want += ch(picked[i]);
    EXPECT_EQ(wait_for(want), want);
  }
  move_to(board.circle_outlines[0].x, board.circle_outlines[0].y);
  want += "【是】";
  EXPECT_EQ(wait_for(want), want);

  const fs::path file = record_file(dir);
  const std::string text = test::read_file(file);
  EXPECT_EQ(text.substr(0, text.find('\n')).find("乩文　"), 0u) << text;
  EXPECT_NE(text.find("　指仙全螢幕 方格　種子 42\n"), std::string::npos) << text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 2) << "one phrase: " << text;

  move_to(picked[3]->x, picked[3]->y);
  kill(pid, SIGKILL);  // at once: whether the fourth character made it is a race either way
  int st = 0;
  waitpid(pid, &st, 0);
  const std::string after = recorded_text(test::read_file(file));
  EXPECT_TRUE(after == want || after == want + ch(picked[3])) << after;
  std::printf("[ recorded ] %s\n", after.c_str());
}

}  // namespace
}  // namespace lingban
