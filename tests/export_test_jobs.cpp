// The export pipeline without a window: file names, the print folder, the worker's files and
// messages.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "export/export_job.h"
#include "raster/page_images.h"
#include "gen/word_library.h"
#include "layout/placement.h"
#include "platform/display.h"
#include "platform/temp_folder.h"
#include "raster/png_io.h"
#include "board_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

// Runs the export path from settings to files on disk and compares exact results. The naming and
// message functions are called on plain values. The worker tests build a job with make_export_job,
// change its fields, run it through run_export_job or write_export inside a TempDir, and read the
// files back. Jobs that draw paper sheets lower dpi between building and running, and the same dpi
// must go to sheet_spec when a size is checked. Status lines are compared as text, so new wording
// in the product needs new wording here. Openers are lambdas that count or record calls, so no
// real viewer starts.
BoardSettings settings_for(LayoutMode mode) {
  BoardSettings s(42);
  s.mode = mode;
  s.screen_w = 640;
  s.screen_h = 400;
  return s;
}

// Steps one character past each hit, so overlapping matches count: "aa" is found twice in "aaa".
size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// ---- Names ----------------------------------------------------------------------------------------

TEST(ExportNames, DefaultNamePerMode) {
  struct Case {
    LayoutMode mode;
    bool a3, single_grid;
    uint32_t w, h;
    const char* want;
    // Rows that stop after want get false here, so just the last four rows ask for the one-page
    // name.
    bool one_page = false;
  };
  // Some rows set flags that do not belong to their mode: single_grid in the A3 poster row, a3 in
  // a single-sheet row. The name must ignore them. Four A4 sheets cover an A2 page and four A3
  // sheets an A1 page, which is why one_page turns A4x4 into A2 and A3x4 into A1, while the single
  // and screen names stay as they are.
  const Case cases[] = {
      {LayoutMode::Poster, false, false, 0, 0, "碟仙大圓盤_A4x4"},
      {LayoutMode::Poster, true, true, 0, 0, "碟仙大圓盤_A3x4"},
      {LayoutMode::Single, true, false, 0, 0, "碟仙單張A4_圓盤"},
      {LayoutMode::Single, false, true, 0, 0, "碟仙單張A4_方格"},
      {LayoutMode::Screen, false, false, 1920, 1080, "指仙全螢幕_1920x1080"},
      {LayoutMode::Screen, true, true, 3840, 2160, "指仙全螢幕_3840x2160"},
      // The poster on one page is named by the page it is printed on.
      {LayoutMode::Poster, false, false, 0, 0, "碟仙大圓盤_A2", true},
      {LayoutMode::Poster, true, false, 0, 0, "碟仙大圓盤_A1", true},
      {LayoutMode::Single, false, false, 0, 0, "碟仙單張A4_圓盤", true},
      {LayoutMode::Screen, false, false, 1920, 1080, "指仙全螢幕_1920x1080", true},
  };
  for (const Case& c : cases) {
    BoardSettings s(1);
    s.mode = c.mode;
    s.a3 = c.a3;
    s.single_grid = c.single_grid;
    s.screen_w = c.w;
    s.screen_h = c.h;
    EXPECT_EQ(default_export_name(s, c.one_page), c.want);
  }
}

TEST(ExportNames, PrintFileNameHasZeroPaddedLocalStamp) {
  std::tm t{};
  // std::tm counts years from 1900 and months from 0, so the fields hold 125 and 0 and must print
  // as 2025 and 01.
  t.tm_year = 2025 - 1900;
  t.tm_mon = 0;  // January
  t.tm_mday = 5;
  t.tm_hour = 7;
  t.tm_min = 3;
  t.tm_sec = 9;
  EXPECT_EQ(print_stamp(t), "20250105_070309");
  BoardSettings s(1);
  s.mode = LayoutMode::Poster;
  s.a3 = true;
  // The stamp goes between the default name and the extension, and the second argument picks the
  // one-page name: A3x4 becomes A1.
  EXPECT_EQ(print_file_name(s, false, print_stamp(t)), "碟仙大圓盤_A3x4_20250105_070309.pdf");
  EXPECT_EQ(print_file_name(s, true, print_stamp(t)), "碟仙大圓盤_A1_20250105_070309.pdf");

  // The clock has no fixed value to compare with, so the shape is checked: 8 date digits, an
  // underscore and 6 time digits make 15. The size is asserted first because now[8] needs a string
  // at least that long.
  const std::string now = print_stamp_now();
  ASSERT_EQ(now.size(), 15u);
  EXPECT_EQ(now[8], '_');
}

// The stem ends before the last dot unless nothing would be left. ".." needs its own rule: its
// last dot is at index 1, as in "..png", yet it stays whole while "..png" gives ".".
TEST(ExportNames, SheetStemRule) {
  struct Case {
    const char* name;
    const char* stem;
  };
  const Case cases[] = {
      {"碟仙大圓盤_A4x4.png", "碟仙大圓盤_A4x4"},
      {"board", "board"},          // no dot: whole
      {".png", ".png"},            // only dot first: whole
      {"..", ".."},                // whole
      {"a.b.png", "a.b"},          // last extension only
      {"plan.", "plan"},
      {"..png", "."},
  };
  for (const Case& c : cases) EXPECT_EQ(sheet_file_stem(c.name), c.stem) << c.name;
}

// The folder is kept, the stem rule is applied to the file name, and a number from 1 plus ".png"
// is added. Since ".hidden" and ".." are whole stems, they become ".hidden_1.png" and ".._2.png";
// the latter is an ordinary file name and no longer the parent folder.
TEST(ExportNames, PosterPngsAreNumberedInTheChosenFolder) {
  const std::vector<std::string> paths = numbered_png_paths("/tmp/x/碟仙大圓盤_A4x4.png", 4);
  const std::vector<std::string> want = {"/tmp/x/碟仙大圓盤_A4x4_1.png", "/tmp/x/碟仙大圓盤_A4x4_2.png",
                                         "/tmp/x/碟仙大圓盤_A4x4_3.png", "/tmp/x/碟仙大圓盤_A4x4_4.png"};
  EXPECT_EQ(paths, want);
  EXPECT_EQ(numbered_png_paths("/tmp/x/.hidden", 1).front(), "/tmp/x/.hidden_1.png");
  EXPECT_EQ(numbered_png_paths("/tmp/x/..", 2).back(), "/tmp/x/.._2.png");
  EXPECT_EQ(numbered_png_paths("noext", 1).front(), "noext_1.png");
}

TEST(ExportNames, PrintFolderIsCreatedAndFallsBackToTemp) {
  TempDir dir;
  // Neither "deep" nor "data" exists yet, so the parents have to be created along with the folder
  // itself.
  const fs::path data = dir.path() / "deep" / "data";
  const fs::path folder = print_folder(data);
  EXPECT_EQ(folder, data / test::u8("輸出"));
  EXPECT_TRUE(fs::is_directory(folder));

  // A file standing where the folder should be: the temporary folder is used.
  const fs::path blocked = dir.path() / "blocked";
  fs::create_directories(blocked);
  // The unnamed stream closes at the end of this statement, so the file is on disk before
  // print_folder looks. Its parent had to be created first, because ofstream makes no folders.
  std::ofstream(blocked / test::u8("輸出")) << "not a folder";
  EXPECT_EQ(print_folder(blocked), temp_folder());
}

// ---- Messages -------------------------------------------------------------------------------------

TEST(ExportMessages, SuccessFailureAndOpening) {
  // Both openers share this counter and it is not reset, so the final 2 means one call of yes and
  // one of no.
  int opened = 0;
  std::string opened_path;
  const DesktopOpener yes = [&](const fs::path& p) {
    ++opened;
    opened_path = p.string();
    return true;
  };
  const DesktopOpener no = [&](const fs::path&) {
    ++opened;
    return false;
  };

  // The braces hold the paths and then the error. The error decides the message even though
  // opening was asked for.
  EXPECT_EQ(export_message({{}, "無法建立 /x/y.png：沒有這個檔案或目錄"}, true, yes),
            "輸出失敗：無法建立 /x/y.png：沒有這個檔案或目錄");
  EXPECT_EQ(opened, 0);  // nothing is opened after a failure

  EXPECT_EQ(export_message({{"/a/1.png", "/a/2.png"}, ""}, false, yes), "已存檔：/a/1.png、/a/2.png");
  EXPECT_EQ(opened, 0);

  EXPECT_EQ(export_message({{"/p/a.pdf"}, ""}, true, yes),
            "已開啟 /p/a.pdf——在 PDF 檢視器按列印，縮放請選「實際大小」");
  EXPECT_EQ(opened_path, "/p/a.pdf");
  // An opener that returns false is no export failure: the file is saved, so the message still
  // gives its path.
  EXPECT_EQ(export_message({{"/p/a.pdf"}, ""}, true, no),
            "已存好 /p/a.pdf，但沒有程式可以打開 PDF，請自己開啟列印");
  EXPECT_EQ(opened, 2);
}

TEST(ExportMessages, JobStyleFollowsTheProduct) {
  BoardSettings s = settings_for(LayoutMode::Screen);
  // Three different values, so a mix-up of theme, bold and paper in the style would show.
  s.paper = 0.25f;
  s.screen_theme = 3;
  s.bold = 0.5f;
  const ExportJob screen = make_export_job(ExportKind::ScreenPng, "a.png", Board{}, s, test::kai_font(), false);
  EXPECT_EQ(screen.style, screen_style(3, 0.5f, 0.25f));
  EXPECT_FLOAT_EQ(screen.strength, 0.25f);
  // The settings still say Screen, so it is the job kind that selects the paper style. The 0.25
  // paper value is left aside and strength is full.
  const ExportJob paper = make_export_job(ExportKind::Pdf, "a.pdf", Board{}, s, test::kai_font(), true);
  EXPECT_EQ(paper.style, paper_style(0.5f));
  EXPECT_FLOAT_EQ(paper.strength, 1.0f);
  EXPECT_TRUE(paper.open_after);
}

// ---- The worker's files -------------------------------------------------------------------------

TEST(ExportWorker, PosterPngWritesFourNumberedSheets) {
  TempDir dir;
  const BoardSettings s = settings_for(LayoutMode::Poster);
  ExportJob job = make_export_job(ExportKind::Png, (dir.path() / "碟仙大圓盤_A4x4.png").string(), test::board_for(s), s,
                                  test::kai_font(), false);
  job.dpi = 20;  // small sheets keep the test quick; the naming does not depend on it
  const std::string message = run_export_job(job);
  std::vector<std::string> want;
  for (int n = 1; n <= 4; ++n) want.push_back((dir.path() / ("碟仙大圓盤_A4x4_" + std::to_string(n) + ".png")).string());
  EXPECT_EQ(message, "已存檔：" + want[0] + "、" + want[1] + "、" + want[2] + "、" + want[3]);
  for (size_t i = 0; i < 4; ++i) {
    Image img;
    ASSERT_EQ(read_png(want[i], img), "") << want[i];
    // Expected sizes come from sheet_spec with the job's own dpi and the sheet's index from 0,
    // while file numbers start at 1.
    const SheetSpec geom = sheet_spec(false, false, 20, i);
    EXPECT_EQ(img.width, geom.width_px);
    EXPECT_EQ(img.height, geom.height_px);
  }
  EXPECT_FALSE(fs::exists(dir.path() / "碟仙大圓盤_A4x4.png"));
  // Nothing else (no temporary files) is left in the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

// With one sheet and number_every_sheet left alone, the path goes through untouched: no "_1" and
// no added ".png".
TEST(ExportWorker, SingleSheetPngUsesTheChosenNameExactly) {
  TempDir dir;
  const BoardSettings s = settings_for(LayoutMode::Single);
  const std::string path = (dir.path() / "my board").string();  // no extension: used as given
  ExportJob job = make_export_job(ExportKind::Png, path, test::board_for(s), s, test::kai_font(), false);
  job.dpi = 20;
  EXPECT_EQ(run_export_job(job), "已存檔：" + path);
  Image img;
  ASSERT_EQ(read_png(path, img), "");
  EXPECT_EQ(img.width, sheet_spec(false, true, 20, 0).width_px);
}

TEST(ExportWorker, BatchNamingNumbersEvenALoneSheet) {
  TempDir dir;
  const BoardSettings s = settings_for(LayoutMode::Single);
  ExportJob job = make_export_job(ExportKind::Png, (dir.path() / "X.PNG").string(), test::board_for(s), s, test::kai_font(), false);
  job.dpi = 20;
  // This sends a lone sheet through the numbering rule, which also rewrites the extension: "X.PNG"
  // becomes "X_1.png".
  job.number_every_sheet = true;
  job.threads = 3;
  const ExportOutcome outcome = write_export(job);
  EXPECT_EQ(outcome.error, "");
  EXPECT_EQ(outcome.paths, std::vector<std::string>{(dir.path() / "X_1.png").string()});
  EXPECT_TRUE(fs::exists(dir.path() / "X_1.png"));
  EXPECT_FALSE(fs::exists(dir.path() / "X.PNG"));
}

// The one sheet image: the same pixels as the sheets of render_pages, whatever the thread count.
TEST(SheetImage, MatchesRenderPagesOnAnyThreadCount) {
  const BoardSettings s = settings_for(LayoutMode::Poster);
  const Board board = test::board_for(s);
  const std::vector<PageImage> pages = render_pages(board, 0.35f, false, false, *test::kai_font(), 12);
  ASSERT_EQ(pages.size(), 4u);
  for (unsigned threads : {1u, 3u}) {
    // A new glyph store for each thread count, so the second pass cannot reuse outlines the first
    // one prepared. Within a pass the four sheets share it.
    GlyphPaths paths(outline_source(*test::kai_font()));
    for (size_t i = 0; i < pages.size(); ++i) {
      const Image image = render_sheet_image(board, 0.35f, false, false, 12, i, paths, threads);
      EXPECT_EQ(image.width, pages[i].image.width) << i;
      EXPECT_EQ(image.height, pages[i].image.height) << i;
      // Compared inside EXPECT_TRUE so that a mismatch names the sheet and thread count instead of
      // printing the pixel arrays.
      EXPECT_TRUE(image.pixels == pages[i].image.pixels) << "sheet " << i << ", " << threads << " threads";
    }
  }
}

TEST(ExportWorker, ScreenPngHasTheBoardSizeAndTransparentPaperAtZero) {
  TempDir dir;
  BoardSettings s = settings_for(LayoutMode::Screen);
  // Must be set before make_export_job, which takes the job's strength from it.
  s.paper = 0;
  const Board board = test::board_for(s);
  const std::string path = (dir.path() / "screen.png").string();
  EXPECT_EQ(run_export_job(make_export_job(ExportKind::ScreenPng, path, board, s, test::kai_font(), false)),
            "已存檔：" + path);
  Image img;
  ASSERT_EQ(read_png(path, img), "");
  EXPECT_EQ(img.width, static_cast<uint32_t>(board.page_w));
  EXPECT_EQ(img.height, static_cast<uint32_t>(board.page_h));
  EXPECT_EQ(img.pixel(0, 0)[3], 0);  // a corner without characters: no paper
}

TEST(ExportWorker, PdfHoldsOnePagePerSheet) {
  TempDir dir;
  const BoardSettings s = settings_for(LayoutMode::Poster);
  const std::string path = (dir.path() / "poster.pdf").string();
  ExportJob job = make_export_job(ExportKind::Pdf, path, test::board_for(s), s, test::kai_font(), false);
  job.dpi = 20;
  EXPECT_EQ(run_export_job(job), "已存檔：" + path);
  const std::string pdf = test::read_file(path);
  // A backward search from position 0 can match just at the start, so this is a prefix test.
  ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
  // The space after "Page" keeps the "/Type /Pages" tree node out of the count.
  EXPECT_EQ(count_of(pdf, "/Type /Page /"), 4u);
  EXPECT_EQ(count_of(pdf, "/Count 4 "), 1u);
}

TEST(ExportWorker, FailuresBecomeMessagesAndKeepTheOldFile) {
  TempDir dir;
  const BoardSettings s = settings_for(LayoutMode::Single);
  const Board board = test::board_for(s);
  // A folder that does not exist.
  const std::string missing = (dir.path() / "nope" / "a.png").string();
  ExportJob png = make_export_job(ExportKind::Png, missing, board, s, test::kai_font(), false);
  png.dpi = 20;
  const std::string m1 = run_export_job(png);
  // Just the start is compared, since the rest depends on the temporary path.
  EXPECT_EQ(m1.rfind("輸出失敗：無法建立 ", 0), 0u) << m1;

  // A PDF whose target is a folder: the write fails and the folder stays.
  const fs::path target = dir.path() / "taken.pdf";
  fs::create_directories(target);
  ExportJob pdf = make_export_job(ExportKind::Pdf, target.string(), board, s, test::kai_font(), true);
  pdf.dpi = 20;
  int opened = 0;
  // The comma expression counts the call and then returns true. The job asks for opening, so a
  // count of 0 shows that the failure held it back.
  pdf.opener = [&](const fs::path&) { return ++opened, true; };
  const std::string m2 = run_export_job(pdf);
  EXPECT_EQ(m2.rfind("輸出失敗：寫入失敗：", 0), 0u) << m2;
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(fs::is_directory(target));

  // A good file is replaced only by a whole new one.
  const fs::path good = dir.path() / "good.png";
  ExportJob again = make_export_job(ExportKind::Png, good.string(), board, s, test::kai_font(), false);
  again.dpi = 20;
  ASSERT_EQ(run_export_job(again), "已存檔：" + good.string());
  const std::string before = test::read_file(good);
  // The same job at a higher dpi gives a wider picture, so the second file must differ in bytes
  // and its width shows which run is on disk.
  again.dpi = 25;
  ASSERT_EQ(run_export_job(again), "已存檔：" + good.string());
  Image img;
  ASSERT_EQ(read_png(good.string(), img), "");
  EXPECT_EQ(img.width, sheet_spec(false, true, 25, 0).width_px);
  EXPECT_NE(test::read_file(good), before);
}

}  // namespace
}  // namespace lingban
