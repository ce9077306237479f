// The save dialog's decisions without a window: how a typed name (bare or a whole path) becomes
// a folder and a file, the files a save really writes and the overwrite question about them (also
// after the desktop's dialog), where the dialog starts, the card's heights in short and tall
// windows, and the print-shop choices that PDF and print jobs carry.
//
// Index: typed names, overwrite, desktop answers, start folder, card heights, print-shop choices.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "app/app.h"
#include "app/export_actions.h"
#include "app/save_dialog.h"
#include "app/save_dialog_logic.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

void touch(const fs::path& p) { std::ofstream(p) << "x"; }

// ---- Typed names ----------------------------------------------------------------------------------

TEST(SaveDialogNames, TypedPathsMeanTheirFolderAndName) {
  TempDir dir;
  const fs::path home = dir.path() / "home";
  const fs::path shown = dir.path() / "shown";
  fs::create_directories(home / "盤");
  fs::create_directories(shown / "盤");
  fs::create_directories(shown / "taken.pdf");
  struct Case {
    std::string name;
    fs::path want;      // empty when an error is expected
    std::string error;  // the error line
  };
  const std::string missing = (shown / "沒有").string();
  const Case cases[] = {
      {"board", shown / "board.pdf", ""},
      {"  board.PDF ", shown / "board.PDF", ""},
      {(home / "盤" / "board.pdf").string(), home / "盤" / "board.pdf", ""},
      {"~/board.pdf", home / "board.pdf", ""},
      {"~/盤/board", home / "盤" / "board.pdf", ""},
      {"盤/board.pdf", shown / "盤" / "board.pdf", ""},
      {"盤//board", shown / "盤" / "board.pdf", ""},
      {"/board-at-root", "/board-at-root.pdf", ""},
      {"沒有/board.pdf", {}, "找不到資料夾「" + missing + "」"},
      {(home / "no" / "b.pdf").string(), {}, "找不到資料夾「" + (home / "no").string() + "」"},
      {"盤/", {}, "請輸入檔名"},
      {"   ", {}, "請輸入檔名"},
      {"盤/..", {}, "檔名不能是「..」"},
      {"taken", {}, "「taken.pdf」是資料夾"},
  };
  for (const Case& c : cases) {
    const SaveTarget t = check_save_target(shown.string(), c.name, "pdf", 1, home);
    EXPECT_EQ(t.error, c.error) << c.name;
    if (c.error.empty()) {
      EXPECT_EQ(t.path, c.want) << c.name;
    }
  }
  // "~" needs a home folder.
  EXPECT_EQ(check_save_target(shown.string(), "~/a.pdf", "pdf", 1, std::nullopt).error, "找不到資料夾「~」");
}

TEST(SaveDialogNames, SavingATypedPathClosesWithThatFile) {
  TempDir dir;
  fs::create_directories(dir.path() / "a" / "b");
  SaveDialog d;
  d.open({"存成 PDF", "PDF", "pdf", "x.pdf", dir.path()}, std::nullopt);
  d.in_window()->name_text = "a/nope/c.pdf";
  EXPECT_EQ(d.press_save(), std::nullopt);
  EXPECT_EQ(d.in_window()->error, "找不到資料夾「" + (dir.path() / "a" / "nope").string() + "」");
  d.in_window()->name_text = (dir.path() / "a" / "b" / "c").string();
  EXPECT_EQ(d.press_save(), std::optional<std::string>((dir.path() / "a" / "b" / "c.pdf").string()));
  EXPECT_FALSE(d.active());
}

// ---- Overwrite ----------------------------------------------------------------------------------

TEST(SaveDialogOverwrite, PosterSheetsAreTheFilesAskedAbout) {
  TempDir dir;
  const fs::path chosen = dir.path() / "盤.png";
  EXPECT_EQ(files_written(chosen, 1), (std::vector<fs::path>{chosen}));
  const std::vector<fs::path> four = files_written(chosen, 4);
  ASSERT_EQ(four.size(), 4u);
  EXPECT_EQ(four[0], dir.path() / "盤_1.png");
  EXPECT_EQ(four[3], dir.path() / "盤_4.png");

  // A poster PNG saved twice: the first save wrote four sheets, the second must ask about them.
  EXPECT_FALSE(check_save_target(dir.path().string(), "盤", "png", 4).exists);
  for (const fs::path& f : four) touch(f);
  const SaveTarget again = check_save_target(dir.path().string(), "盤", "png", 4);
  EXPECT_TRUE(again.exists);
  EXPECT_EQ(again.existing, four);
  // Only X.png itself does not count for a poster, and the sheet names do not for one file.
  fs::remove(four[1]);
  fs::remove(four[2]);
  fs::remove(four[3]);
  fs::remove(four[0]);
  touch(chosen);
  EXPECT_FALSE(check_save_target(dir.path().string(), "盤", "png", 4).exists);
  EXPECT_TRUE(check_save_target(dir.path().string(), "盤", "png", 1).exists);

  EXPECT_EQ(overwrite_question({dir.path() / "a.pdf"}), "「a.pdf」已經存在，要取代它嗎？");
  EXPECT_EQ(overwrite_question({four[0], four[2]}), "「盤_1.png」、「盤_3.png」已經存在，要取代它們嗎？");
}

TEST(SaveDialogOverwrite, InWindowDialogAsksAboutTheExistingSheets) {
  TempDir dir;
  touch(dir.path() / "盤_2.png");
  touch(dir.path() / "盤_4.png");
  SaveDialog d;
  SaveRequest r{"存成圖片 PNG", "PNG 圖片", "png", "盤.png", dir.path()};
  r.sheets = 4;
  d.open(r, std::nullopt);
  EXPECT_EQ(d.press_save(), std::nullopt);
  ASSERT_TRUE(d.in_window()->confirm.has_value());
  EXPECT_EQ(overwrite_question(d.in_window()->replaced), "「盤_2.png」、「盤_4.png」已經存在，要取代它們嗎？");
  // Picking another name drops the question.
  d.pick_listed_file("別的.png");
  EXPECT_FALSE(d.in_window()->confirm.has_value());
  EXPECT_TRUE(d.in_window()->replaced.empty());
  d.in_window()->name_text = "盤.png";
  EXPECT_EQ(d.press_save(), std::nullopt);
  EXPECT_EQ(d.confirm_replace(), std::optional<std::string>((dir.path() / "盤.png").string()));
}

// ---- Desktop answers ------------------------------------------------------------------------------

// The desktop dialog asked only about the name it answers with; the in-window question follows
// when the sheets it writes exist.
TEST(SaveDialogOverwrite, DesktopAnswerForAPosterAsksAboutItsSheets) {
  TempDir dir;
  const fs::path tool = dir.path() / "zenity";
  std::ofstream(tool) << "#!/bin/sh\necho '" << (dir.path() / "盤.png").string() << "'\n";
  fs::permissions(tool, fs::perms::owner_all);
  const auto answer = [&](size_t sheets) {
    SaveDialog d;
    SaveRequest r{"存成圖片 PNG", "PNG 圖片", "png", "盤.png", dir.path()};
    r.sheets = sheets;
    d.open(r, DesktopDialogTool{DesktopDialogKind::Zenity, tool});
    std::optional<std::string> chosen;
    for (int i = 0; i < 500 && d.desktop_running(); ++i) {
      chosen = d.poll_desktop();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::vector<fs::path> asked = d.in_window() ? d.in_window()->replaced : std::vector<fs::path>{};
    return std::make_pair(chosen, asked);
  };
  // Nothing there yet: the answer is taken as it is.
  EXPECT_EQ(answer(4).first, std::optional<std::string>((dir.path() / "盤.png").string()));
  touch(dir.path() / "盤_3.png");
  const auto [chosen, asked] = answer(4);
  EXPECT_EQ(chosen, std::nullopt);
  EXPECT_EQ(asked, (std::vector<fs::path>{dir.path() / "盤_3.png"}));
  // A single file the desktop dialog asked about itself is not asked again.
  touch(dir.path() / "盤.png");
  EXPECT_EQ(answer(1).first, std::optional<std::string>((dir.path() / "盤.png").string()));
}

// ---- Start folder ----------------------------------------------------------------------------------

TEST(SaveDialogStart, LastUsedThenDesktopFolderThenHome) {
  TempDir dir;
  const fs::path last = dir.path() / "last", docs = dir.path() / "文件", home = dir.path() / "home";
  const fs::path cwd = dir.path() / "cwd";
  for (const fs::path& p : {last, docs, home, cwd}) fs::create_directories(p);
  const fs::path gone = dir.path() / "gone";
  struct Case {
    fs::path last;
    std::optional<fs::path> user_dir, home;
    fs::path want;
  };
  const Case cases[] = {
      {last, docs, home, last},
      {{}, docs, home, docs},
      {gone, docs, home, docs},  // a folder removed since is passed over
      {{}, gone, home, home},    // a user-dirs entry naming a missing folder too
      {{}, std::nullopt, home, home},
      {{}, std::nullopt, std::nullopt, cwd},
      {{}, std::nullopt, gone, cwd},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(save_start_folder({c.last, c.user_dir, c.home, cwd}), c.want) << c.want;
  }
  EXPECT_EQ(save_start_folder({{}, std::nullopt, std::nullopt, {}}), fs::path("/"));
  EXPECT_EQ(start_folder_key("png"), "XDG_PICTURES_DIR");
  EXPECT_EQ(start_folder_key("pdf"), "XDG_DOCUMENTS_DIR");
}

// ---- Card heights ---------------------------------------------------------------------------------

TEST(SaveDialogCard, ButtonsStayInsideTheCardAndTheWindow) {
  struct Case {
    float window_h, others_h;
    float listing;
    bool scroll;
  };
  const Case cases[] = {
      {860, 200, SAVE_LISTING_WANTED, false},  // room for all
      {860, 260, SAVE_LISTING_WANTED, false},  // an error line of two rows: the card grows
      {400, 200, 400 - 2 * SAVE_CARD_GAP - 200, false},  // the listing gives way
      {300, 240, SAVE_LISTING_LEAST, true},    // even the least listing does not fit: it scrolls
  };
  for (const Case& c : cases) {
    const SaveCardHeights h = save_card_heights(c.window_h, c.others_h);
    EXPECT_FLOAT_EQ(h.listing, c.listing) << c.window_h << " " << c.others_h;
    EXPECT_EQ(h.scroll, c.scroll) << c.window_h << " " << c.others_h;
    EXPECT_LE(h.card, c.window_h - 2 * SAVE_CARD_GAP);
    if (!h.scroll) {
      EXPECT_FLOAT_EQ(h.card, c.others_h + h.listing);
    }
  }
}

// ---- Print-shop choices ---------------------------------------------------------------------------

TEST(PrintShopChoices, PdfAndPrintJobsCarryThemPngJobsDoNot) {
  App app;
  app.settings = BoardSettings(3);
  app.panel.pdf_choices = {true, true};
  const BoardSettings saved = app.settings;
  app.saved = saved;
  struct Case {
    LayoutMode mode;
    ExportKind kind;
    bool open_after;  // printing
    bool vector, one_page;
  };
  const Case cases[] = {
      {LayoutMode::Poster, ExportKind::Pdf, false, true, true},
      {LayoutMode::Poster, ExportKind::Pdf, true, true, true},
      {LayoutMode::Single, ExportKind::Pdf, false, true, false},  // one page is the poster's
      {LayoutMode::Single, ExportKind::Pdf, true, true, false},
      {LayoutMode::Poster, ExportKind::Png, false, false, false},
      {LayoutMode::Screen, ExportKind::ScreenPng, false, false, false},
  };
  for (const Case& c : cases) {
    app.settings.mode = c.mode;
    const ExportJob job = export_job_for(app, c.kind, "/tmp/x", c.open_after);
    EXPECT_EQ(job.vector, c.vector) << static_cast<int>(c.mode) << " " << static_cast<int>(c.kind);
    EXPECT_EQ(job.one_page, c.one_page) << static_cast<int>(c.mode) << " " << static_cast<int>(c.kind);
    EXPECT_EQ(job.open_after, c.open_after);
  }
  app.panel.pdf_choices = {};
  app.settings.mode = LayoutMode::Poster;
  const ExportJob plain = export_job_for(app, ExportKind::Pdf, "/tmp/x", true);
  EXPECT_FALSE(plain.vector);
  EXPECT_FALSE(plain.one_page);
  // The choices are no settings: with the mode back as saved, autosave has nothing to write.
  app.settings = saved;
  app.panel.pdf_choices = {true, true};
  EXPECT_FALSE(autosave(app, false));
}

}  // namespace
}  // namespace lingban
