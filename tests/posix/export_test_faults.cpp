// Exports and settings under faults: a poster's PNG sheets replace their files all together or
// not at all, and a full disk (a file-size limit) gives the error text, keeps the old files and
// leaves no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "layout/placement.h"
#include "platform/display.h"
#include "settings/saved_configs.h"
#include "settings/settings_file.h"
#include "board_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

ExportJob job_for(ExportKind kind, const std::string& path, uint64_t seed, LayoutMode mode = LayoutMode::Poster) {
  BoardSettings s(seed);
  s.mode = mode;
  s.screen_w = 320;
  s.screen_h = 200;
  ExportJob job = make_export_job(kind, path, test::board_for(s), s, test::kai_font(), false);
  job.dpi = 20;  // small sheets keep the test quick
  job.threads = 2;
  return job;
}

std::vector<std::string> sheet_files(const TempDir& dir) {
  std::vector<std::string> files;
  for (int n = 1; n <= 4; ++n) files.push_back(dir / ("X_" + std::to_string(n) + ".png"));
  return files;
}

TEST(PosterSheets, ASheetThatCannotBeWrittenKeepsEveryOldSheet) {
  TempDir dir;
  const std::vector<std::string> files = sheet_files(dir);
  ASSERT_EQ(write_export(job_for(ExportKind::Png, dir / "X.png", 1)).error, "");
  std::vector<std::string> old;
  for (const std::string& f : files) old.push_back(test::read_file(f));
  // Sheet 3's name is taken by a folder.
  fs::remove(files[2]);
  fs::create_directory(files[2]);
  const ExportOutcome out = write_export(job_for(ExportKind::Png, dir / "X.png", 2));
  EXPECT_EQ(out.error, "無法建立 " + files[2] + "：" + error_text(EISDIR));
  for (size_t i : {0, 1, 3}) EXPECT_EQ(test::read_file(files[i]), old[i]) << files[i];
  EXPECT_TRUE(fs::is_directory(files[2]));
  EXPECT_EQ(dir.entries(), 4u);  // no staging file left
  // With the folder gone, a new board replaces all four.
  fs::remove(files[2]);
  ASSERT_EQ(write_export(job_for(ExportKind::Png, dir / "X.png", 2)).error, "");
  for (size_t i : {0, 1, 3}) EXPECT_NE(test::read_file(files[i]), old[i]) << files[i];
  EXPECT_EQ(dir.entries(), 4u);
}

// A sheet whose name leads to a device or a pipe could only be written into, never replaced
// together with the others: the poster is refused before any sheet is touched.
TEST(PosterSheets, ASheetLeadingToADeviceOrPipeIsRefusedBeforeAnySheetIsWritten) {
  struct Case {
    const char* what;
    bool device;  // a copy of /dev/full, else a FIFO
    bool linked;  // X_4.png is a link to it, else X_4.png is it
  };
  const Case cases[] = {{"pipe", false, false}, {"link to a pipe", false, true}, {"full device", true, false},
                        {"link to a full device", true, true}};
  for (const Case& c : cases) {
    if (c.device && ::geteuid() != 0) continue;  // mknod needs root
    TempDir dir;
    fs::create_directory(dir.path() / "staging");
    const test::ScopedEnv tmpdir("TMPDIR", (dir.path() / "staging").string());
    const std::vector<std::string> files = sheet_files(dir);
    ASSERT_EQ(write_export(job_for(ExportKind::Png, dir / "X.png", 1)).error, "") << c.what;
    std::vector<std::string> old;
    for (const std::string& f : files) old.push_back(test::read_file(f));
    fs::remove(files[3]);
    const std::string node = c.linked ? dir / "node" : files[3];
    if (c.device) {
      ASSERT_EQ(::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)), 0) << c.what;
    } else {
      ASSERT_EQ(::mkfifo(node.c_str(), 0600), 0) << c.what;
    }
    if (c.linked) fs::create_symlink("node", files[3]);
    // A reader is there already, so a write into the pipe never waits.
    const int reader = c.device ? -1 : ::open(node.c_str(), O_RDONLY | O_NONBLOCK);
    const ExportOutcome out = write_export(job_for(ExportKind::Png, dir / "X.png", 2));
    char byte = 0;
    if (reader >= 0) {
      EXPECT_LE(::read(reader, &byte, 1), 0) << c.what << ": the pipe was written into";
      ::close(reader);
    }
    EXPECT_EQ(out.error, "無法建立 " + files[3] + "：裝置或管線無法和其他檔案一起換上，所以一個檔案也沒有寫入")
        << c.what;
    for (size_t i : {0, 1, 2}) EXPECT_TRUE(test::read_file(files[i]) == old[i]) << c.what << ": " << files[i] << " changed";
    EXPECT_EQ(dir.entries(), c.linked ? 6u : 5u) << c.what;  // the sheets, the node, "staging"
    EXPECT_TRUE(fs::is_empty(dir.path() / "staging")) << c.what;
  }
}

// Runs `write` with files limited to `bytes` (SIGXFSZ ignored, so a write past it fails with
// EFBIG as on a full disk), then lifts the limit again.
template <class F>
auto with_file_size_limit(rlim_t bytes, F write) {
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  auto* old_handler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  small.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &small);
  auto result = write();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, old_handler);
  return result;
}

TEST(FullDisk, EveryWriterReportsItAndKeepsTheOldFile) {
  struct Case {
    const char* what;
    std::vector<std::string> files;  // relative to the folder, each holding old bytes first
    std::function<std::string(const TempDir&)> write;
    std::string message_start;  // what the error text begins with (the folder's path replaces {})
  };
  const std::string too_big = error_text(EFBIG);
  const Case cases[] = {
      {"poster PNG sheets", {"X_1.png", "X_2.png", "X_3.png", "X_4.png"},
       [](const TempDir& d) { return write_export(job_for(ExportKind::Png, d / "X.png", 3)).error; },
       "無法建立 {}/X_1.png：" + too_big},
      {"PDF", {"X.pdf"}, [](const TempDir& d) { return write_export(job_for(ExportKind::Pdf, d / "X.pdf", 3)).error; },
       "無法建立 {}/X.pdf：" + too_big},
      {"full-screen PNG", {"S.png"},
       [](const TempDir& d) {
         return write_export(job_for(ExportKind::ScreenPng, d / "S.png", 3, LayoutMode::Screen)).error;
       },
       "無法建立 {}/S.png：" + too_big},
      {"settings file", {std::string(SETTINGS_FILE_NAME)},
       [](const TempDir& d) { return save_settings_file(d.path(), BoardSettings(3)); }, too_big},
      {"saved configuration", {"配置/甲.ini"},
       [](const TempDir& d) { return save_config(d.path(), "甲", BoardSettings(3)).message; },
       "沒有存成：" + too_big + "（資料夾「{}/配置」）"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    fs::create_directory(dir.path() / "配置");
    for (const std::string& f : c.files) ASSERT_TRUE(test::write_file(dir.path() / f, "old " + f));
    const std::string message = with_file_size_limit(100, [&] { return c.write(dir); });
    std::string want = c.message_start;
    if (const size_t at = want.find("{}"); at != std::string::npos) want.replace(at, 2, dir.path().string());
    EXPECT_EQ(message, want) << c.what;
    for (const std::string& f : c.files) EXPECT_EQ(test::read_file(dir.path() / f), "old " + f) << c.what;
    // The old files and the folder "配置", nothing else.
    const auto inside = size_t(std::count_if(c.files.begin(), c.files.end(), [](const std::string& f) {
      return f.find('/') != std::string::npos;
    }));
    EXPECT_EQ(dir.entries(), c.files.size() - inside + 1) << c.what;
    EXPECT_EQ(size_t(std::distance(fs::directory_iterator(dir.path() / "配置"), fs::directory_iterator())), inside)
        << c.what;
  }
}

TEST(FullDisk, BatchExportSaysFailedAndKeepsTheOldFile) {
  TempDir dir;
  ASSERT_TRUE(test::write_file(dir.path() / "x.pdf", "old pdf"));
  test::RunOptions opts;
  opts.err = test::RunOptions::Stderr::Merge;
  opts.in_child = [] {
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 100;
    ::setrlimit(RLIMIT_FSIZE, &small);
  };
  const test::RunResult r =
      test::run_program(LINGBAN_EXE, {"--export", "screen", "--w", "300", "--h", "200", "--out", dir / "x.png"}, opts);
  EXPECT_EQ(r.status, 1) << r.out;
  EXPECT_NE(r.out.find("失敗：無法建立 " + (dir / "x.png") + "：" + error_text(EFBIG)), std::string::npos) << r.out;
  EXPECT_EQ(dir.entries(), 1u);
  const test::RunResult pdf = test::run_program(LINGBAN_EXE, {"--export", "single", "--out", dir / "x.pdf"}, opts);
  EXPECT_EQ(pdf.status, 1) << pdf.out;
  EXPECT_NE(pdf.out.find("失敗："), std::string::npos) << pdf.out;
  EXPECT_EQ(test::read_file(dir.path() / "x.pdf"), "old pdf");
  EXPECT_EQ(dir.entries(), 1u);
}

}  // namespace
}  // namespace lingban
