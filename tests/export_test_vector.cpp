// The export pipeline's vector and one-page PDFs: what is written, what the status line says,
// PNG jobs leaving both choices aside, and a failed write keeping the old file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "export/export_job.h"
#include "layout/placement.h"
#include "platform/display.h"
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
  return s;
}

ExportJob pdf_job(const std::string& path, LayoutMode mode, bool vector, bool one_page) {
  const BoardSettings s = settings_for(mode);
  const Board board = test::board_for(s);
  ExportJob job = make_export_job(ExportKind::Pdf, path, board, s, test::kai_font(), false);
  job.vector = vector;
  job.one_page = one_page;
  job.dpi = 20;
  return job;
}

size_t count_of(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

TEST(ExportKindWords, NameWhatWasWritten) {
  EXPECT_EQ(export_kind_words(false, false), "");
  EXPECT_EQ(export_kind_words(true, false), "向量");
  EXPECT_EQ(export_kind_words(false, true), "整張一頁");
  EXPECT_EQ(export_kind_words(true, true), "向量，整張一頁");
  ExportOutcome both{{"/p/a.pdf"}, ""};
  both.vector = both.one_page = true;
  EXPECT_EQ(export_message(both, false, {}), "已存檔：/p/a.pdf（向量，整張一頁）");
  const DesktopOpener yes = [](const fs::path&) { return true; };
  const DesktopOpener no = [](const fs::path&) { return false; };
  ExportOutcome vector{{"/p/a.pdf"}, ""};
  vector.vector = true;
  EXPECT_EQ(export_message(vector, true, yes), "已開啟 /p/a.pdf（向量）——在 PDF 檢視器按列印，縮放請選「實際大小」");
  EXPECT_EQ(export_message(vector, true, no), "已存好 /p/a.pdf（向量），但沒有程式可以打開 PDF，請自己開啟列印");
}

TEST(ExportWorker, VectorAndOnePagePdfs) {
  struct Case {
    LayoutMode mode;
    bool vector, one_page;
    size_t pages;
    const char* words;       // in the status line
    const char* media_box;   // of the first page
    bool image;              // the page holds a raster image
  };
  const Case cases[] = {
      {LayoutMode::Poster, true, false, 4, "（向量）", "[0 0 595.276 841.890]", false},
      {LayoutMode::Poster, false, true, 1, "（整張一頁）", "[0 0 1190.551 1683.780]", true},
      {LayoutMode::Poster, true, true, 1, "（向量，整張一頁）", "[0 0 1190.551 1683.780]", false},
      // The single sheet is one page already: one_page changes nothing and is not named.
      {LayoutMode::Single, false, true, 1, "", "[0 0 595.276 841.890]", true},
      {LayoutMode::Single, true, true, 1, "（向量）", "[0 0 595.276 841.890]", false},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.words) + (c.mode == LayoutMode::Single ? " single" : " poster"));
    const std::string path = (dir.path() / "out.pdf").string();
    const ExportJob job = pdf_job(path, c.mode, c.vector, c.one_page);
    EXPECT_EQ(run_export_job(job), "已存檔：" + path + c.words);
    const std::string pdf = test::read_file(path);
    EXPECT_EQ(count_of(pdf, "/Type /Page "), c.pages);
    EXPECT_NE(pdf.find("/MediaBox " + std::string(c.media_box)), std::string::npos);
    EXPECT_EQ(pdf.find("/Subtype /Image") != std::string::npos, c.image);
  }
  // The single sheet with one_page: the very bytes of the ordinary PDF.
  const std::string a = (dir.path() / "a.pdf").string(), b = (dir.path() / "b.pdf").string();
  ASSERT_EQ(write_export(pdf_job(a, LayoutMode::Single, false, true)).error, "");
  ASSERT_EQ(write_export(pdf_job(b, LayoutMode::Single, false, false)).error, "");
  EXPECT_TRUE(test::read_file(a) == test::read_file(b));
}

TEST(ExportWorker, PngJobsLeaveVectorAndOnePageAside) {
  TempDir dir;
  ExportJob job = pdf_job((dir.path() / "p.png").string(), LayoutMode::Poster, true, true);
  job.kind = ExportKind::Png;
  const ExportOutcome out = write_export(job);
  ASSERT_EQ(out.error, "");
  EXPECT_EQ(out.paths.size(), 4u);
  EXPECT_FALSE(out.vector);
  EXPECT_FALSE(out.one_page);
  Image img;
  ASSERT_EQ(read_png(out.paths[0], img), "");
  EXPECT_EQ(img.width, sheet_spec(false, false, 20, 0).width_px);
}

TEST(ExportWorker, FailedVectorWriteKeepsTheOldFile) {
  TempDir dir;
  // A folder in the way: the write fails, the folder stays.
  const fs::path taken = dir.path() / "taken.pdf";
  fs::create_directories(taken);
  const std::string m = run_export_job(pdf_job(taken.string(), LayoutMode::Poster, true, true));
  EXPECT_EQ(m.rfind("輸出失敗：寫入失敗：", 0), 0u) << m;
  EXPECT_TRUE(fs::is_directory(taken));
  // A missing folder: nothing is created.
  const fs::path missing = dir.path() / "nope" / "v.pdf";
  const ExportOutcome out = write_export(pdf_job(missing.string(), LayoutMode::Single, true, false));
  EXPECT_NE(out.error, "");
  EXPECT_TRUE(out.pdf_write_failed);
  EXPECT_FALSE(fs::exists(missing.parent_path()));
  // An old file is replaced only by a whole new one.
  const fs::path old = dir.path() / "old.pdf";
  ASSERT_TRUE(test::write_file(old, "old"));
  ASSERT_EQ(write_export(pdf_job(old.string(), LayoutMode::Single, true, false)).error, "");
  EXPECT_EQ(test::read_file(old).rfind("%PDF-1.4", 0), 0u);
}

}  // namespace
}  // namespace lingban
