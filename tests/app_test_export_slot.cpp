// The window's one export slot: a second job is refused, the message arrives once, printing
// writes a time-stamped PDF and opens it, and a job keeps its own copies while the window goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/app.h"
#include "app/export_actions.h"
#include "export/export_job.h"
#include "gen/word_library.h"
#include "raster/page_images.h"
#include "raster/png_io.h"
#include "board_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

using test::TempDir;

BoardSettings settings_for(LayoutMode mode) {
  BoardSettings s(42);
  s.mode = mode;
  s.screen_w = 640;
  s.screen_h = 400;
  return s;
}

class ExportSlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_.settings = settings_for(LayoutMode::Single);
    app_.font = test::kai_font();
    app_.words = test::builtin_words();
    app_.face_in_use = "標楷體";
    ensure_board(app_);
    app_.panel.data_folder = dir_.path();
  }
  // Polls like the frame does until the job reported (at most a minute).
  void wait_for_result() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (app_.export_receiver && std::chrono::steady_clock::now() < deadline) {
      poll_export(app_);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_FALSE(app_.export_receiver.has_value());
  }

  TempDir dir_;
  App app_;
};

TEST_F(ExportSlotTest, SecondJobIsRefusedAndTheMessageArrivesOnce) {
  const std::string first = (dir_.path() / "first.pdf").string();
  const std::string second = (dir_.path() / "second.pdf").string();
  ASSERT_TRUE(start_export(app_, ExportKind::Pdf, first, false));
  EXPECT_EQ(app_.status, "輸出中…");
  EXPECT_TRUE(export_running(app_));
  EXPECT_FALSE(start_export(app_, ExportKind::Pdf, second, false));
  wait_for_result();
  EXPECT_EQ(app_.status, "已存檔：" + first);
  EXPECT_TRUE(fs::exists(first));
  EXPECT_FALSE(fs::exists(second));

  // Once delivered, the slot is empty: polling again changes nothing.
  app_.status = "其他訊息";
  poll_export(app_);
  EXPECT_EQ(app_.status, "其他訊息");

  // The slot takes a new job afterwards.
  ASSERT_TRUE(start_export(app_, ExportKind::Png, (dir_.path() / "third.png").string(), false));
  wait_for_result();
  EXPECT_EQ(app_.status, "已存檔：" + (dir_.path() / "third.png").string());
}

TEST_F(ExportSlotTest, PrintWritesTimeStampedPdfInThePrintFolderAndOpensIt) {
  std::mutex m;
  std::vector<std::string> opened;
  app_.panel.export_opener = [&](const fs::path& p) {
    std::lock_guard<std::mutex> lock(m);
    opened.push_back(p.string());
    return false;  // no PDF viewer on this machine
  };
  const std::string before = print_stamp_now();
  print_action(app_);
  EXPECT_EQ(app_.status, "輸出中…");
  wait_for_result();
  const std::string after = print_stamp_now();

  ASSERT_EQ(opened.size(), 1u);
  const fs::path written(opened[0]);
  EXPECT_EQ(written.parent_path(), dir_.path() / "輸出");
  const std::string name = written.filename().string();
  const std::string prefix = "碟仙單張A4_圓盤_";
  ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
  const std::string stamp = name.substr(prefix.size(), 15);
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
  EXPECT_EQ(name.substr(prefix.size() + 15), ".pdf");
  EXPECT_TRUE(fs::exists(written));
  EXPECT_EQ(app_.status, "已存好 " + written.string() + "，但沒有程式可以打開 PDF，請自己開啟列印");
}

TEST_F(ExportSlotTest, JobKeepsItsOwnCopiesWhileTheAppChanges) {
  const std::string path = (dir_.path() / "copy.png").string();
  const BoardSettings at_start = app_.settings;
  ASSERT_TRUE(start_export(app_, ExportKind::Png, path, false));
  // The window goes on: another mode, another board, another font handle.
  app_.settings.mode = LayoutMode::Poster;
  app_.board = Board{};
  app_.font.reset();
  wait_for_result();
  EXPECT_EQ(app_.status, "已存檔：" + path);  // one sheet: the single-sheet job it started as
  Image img;
  ASSERT_EQ(read_png(path, img), "");
  EXPECT_EQ(img.width, sheet_spec(at_start.a3, true, EXPORT_DPI, 0).width_px);
}

}  // namespace
}  // namespace lingban
