#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "platform/error_text.h"
#include "platform/executable.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "platform/open_file.h"
#include "platform/page_buffer.h"
#include "platform/program_folder.h"
#include "platform/temp_folder.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

class PlatformTest : public ::testing::Test {
 protected:
  static std::string read(const fs::path& p) { return test::read_file(p); }
  test::TempDir tmp_;
  const fs::path& dir_ = tmp_.path();
};

TEST(ProgramFolders, Decision) {
  struct Case {
    FolderFacts facts;
    ProgramFolders want;
  };
  const Case cases[] = {
      // Writable executable folder: everything beside the executable.
      {{"/opt/lb", true, "/x/config", "/x/data", "/home/u"}, {"/opt/lb", "/opt/lb"}},
      // Not writable: the XDG folders.
      {{"/usr/bin", false, "/x/config", "/x/data", "/home/u"}, {"/x/config/lingban", "/x/data/lingban"}},
      // Unset XDG variables: the usual defaults under home.
      {{"/usr/bin", false, "", "", "/home/u"}, {"/home/u/.config/lingban", "/home/u/.local/share/lingban"}},
      // Relative XDG paths are ignored.
      {{"/usr/bin", false, "rel/config", "/x/data", "/home/u"}, {"/home/u/.config/lingban", "/x/data/lingban"}},
      // Nowhere else to go: the executable's folder after all, and since it cannot be written
      // the user is told that the settings will not be saved.
      {{"/usr/bin", false, "", "", ""},
       {"/usr/bin", "/usr/bin",
        "找不到可用的家目錄（HOME 沒有設定或不是完整路徑），設定和詞庫只能放在 /usr/bin，那裡不能寫入：設定不會存下來"}},
      {{".", false, "", "/x/data", ""},
       {".", ".", "找不到可用的家目錄（HOME 沒有設定或不是完整路徑），設定和詞庫只能放在 .，那裡不能寫入：設定不會存下來"}},
      {{"/usr/bin", false, "", "", "relative/home"},
       {"/usr/bin", "/usr/bin",
        "找不到可用的家目錄（HOME 沒有設定或不是完整路徑），設定和詞庫只能放在 /usr/bin，那裡不能寫入：設定不會存下來"}},
      // An installed copy: the XDG folders even when it could write beside itself (root after
      // `sudo cmake --install`, or a prefix the user owns).
      {{"/usr/local/bin", true, "", "", "/root", true}, {"/root/.config/lingban", "/root/.local/share/lingban"}},
      {{"/home/u/.local/bin", true, "/x/config", "", "/home/u", true}, {"/x/config/lingban", "/home/u/.local/share/lingban"}},
      {{"/usr/bin", false, "", "", "/home/u", true}, {"/home/u/.config/lingban", "/home/u/.local/share/lingban"}},
      {{"/usr/bin", true, "", "", "", true}, {"/usr/bin", "/usr/bin"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_program_folders(c.facts), c.want) << c.facts.exe_folder;
  }
}

// What `cmake --install` puts around the program marks it as installed; a folder that merely
// holds the program (a build folder, an unpacked copy), or a menu entry of another name, does not.
TEST(ProgramFolders, InstalledCopyIsRecognisedByTheInstallLayout) {
  test::TempDir dir;
  const fs::path prefix = dir.path() / "prefix";
  fs::create_directories(prefix / "bin");
  fs::create_directories(prefix / "share" / "applications");
  EXPECT_FALSE(is_installed_copy(prefix / "bin"));
  test::write_file(prefix / "share" / "applications" / "other.desktop", "[Desktop Entry]\n");
  EXPECT_FALSE(is_installed_copy(prefix / "bin"));
  fs::create_directory(prefix / "share" / "applications" / "io.github.lingban.Lingban.desktop");
  EXPECT_FALSE(is_installed_copy(prefix / "bin")) << "a folder of that name is no menu entry";
  fs::remove(prefix / "share" / "applications" / "io.github.lingban.Lingban.desktop");
  test::write_file(prefix / "share" / "applications" / "io.github.lingban.Lingban.desktop", "[Desktop Entry]\n");
  EXPECT_TRUE(is_installed_copy(prefix / "bin"));
  EXPECT_FALSE(is_installed_copy(prefix));
  EXPECT_FALSE(is_installed_copy(executable_folder()));  // the build folder
}

TEST(ProgramFolders, ThisProcess) {
  // The test program's folder (the build tree) is writable, so it is the program folder.
  const ProgramFolders& f = program_folders();
  EXPECT_EQ(f.config, executable_folder());
  EXPECT_EQ(f.data, executable_folder());
  EXPECT_EQ(&program_folders(), &f);  // decided once
}

TEST(Executable, PathFolderAndDate) {
  const auto exe = executable_path();
  ASSERT_TRUE(exe.has_value());
  EXPECT_TRUE(exe->is_absolute());
  EXPECT_TRUE(fs::exists(*exe));
  EXPECT_EQ(executable_folder(), exe->parent_path());

  struct stat st {};
  ASSERT_EQ(::stat(exe->c_str(), &st), 0);
  std::tm tm{};
  localtime_r(&st.st_mtime, &tm);
  const LocalDate want{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
  EXPECT_EQ(executable_modified_date(), want);
}

TEST(Executable, LocalDateOfAKnownTime) {
  // Noon UTC keeps the same calendar day in every time zone from UTC−11 to UTC+11.
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(local_date_of(1741348800), (LocalDate{2025, 3, 7}));  // 2025-03-07 12:00 UTC
  ::unsetenv("TZ");
  ::tzset();
  EXPECT_EQ(file_modified_date("/definitely/not/here"), std::nullopt);
}

TEST_F(PlatformTest, AtomicWriteReplacesTheTargetAndLeavesNothingElse) {
  const fs::path target = dir_ / "設定.ini";
  std::ofstream(target) << "old content";
  ASSERT_EQ(write_file_atomically(target, "new content\n"), "");
  EXPECT_EQ(read(target), "new content\n");
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  EXPECT_EQ(read_whole_file(target), "new content\n");
}

TEST_F(PlatformTest, AtomicWriteFailuresAreTextsAndKeepTheOldFile) {
  // Missing folder.
  const auto missing = write_file_atomically(dir_ / "no" / "x.txt", "a");
  ASSERT_FALSE(missing.empty());
  EXPECT_NE(missing.find("找不到"), std::string::npos) << missing;
  // A folder in the target's place: the rename fails and the temporary file is removed.
  fs::create_directory(dir_ / "folder.ini");
  std::ofstream(dir_ / "folder.ini" / "inside") << "x";
  EXPECT_FALSE(write_file_atomically(dir_ / "folder.ini", "a").empty());
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(dir_)) {
    (void)e;
    ++entries;
  }
  EXPECT_EQ(entries, 1u);
  // A name past the system's limit.
  const auto long_name = write_file_atomically(dir_ / std::string(300, 'n'), "a");
  ASSERT_FALSE(long_name.empty());
  EXPECT_NE(long_name.find("檔名太長"), std::string::npos) << long_name;
}

TEST_F(PlatformTest, ReadWholeFile) {
  EXPECT_EQ(read_whole_file(dir_ / "none"), std::nullopt);
  EXPECT_EQ(read_whole_file(dir_), std::nullopt);  // a folder is not a file
  std::string bytes(200000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
  ASSERT_EQ(write_file_atomically(dir_ / "big.bin", bytes), "");
  EXPECT_EQ(read_whole_file(dir_ / "big.bin"), bytes);
}

// A named pipe under a file's name (planted, or made by mistake) is not a file: every reader
// refuses it at once instead of waiting for a writer that never comes, directly or through a link.
TEST_F(PlatformTest, ReadersNeverWaitOnAPipe) {
  const fs::path fifo = dir_ / "詞庫.txt";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_symlink("詞庫.txt", dir_ / "link.txt");
  ASSERT_EQ(write_file_atomically(dir_ / "real.txt", "字"), "");
  fs::create_symlink("real.txt", dir_ / "to_real.txt");
  for (const fs::path& p : {fifo, dir_ / "link.txt"}) {
    std::optional<std::string> text = "not read";
    bool mapped = true;
    int fd = 0;
    EXPECT_TRUE(test::returns_within(std::chrono::seconds(30), {fifo}, [&] {
      text = read_whole_file(p);
      mapped = !MappedFile(p).empty();
      fd = open_regular_file(p);
    })) << p;
    EXPECT_EQ(text, std::nullopt) << p;
    EXPECT_FALSE(mapped) << p;
    EXPECT_EQ(fd, -1) << p;
    if (fd >= 0) ::close(fd);
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
  // A link to a regular file is read as the file.
  EXPECT_EQ(read_whole_file(dir_ / "to_real.txt"), "字");
  EXPECT_EQ(MappedFile(dir_ / "to_real.txt").size(), std::string("字").size());
}

TEST(ErrorText, ChineseTextWithNumber) {
  EXPECT_EQ(error_text(ENOSPC), "磁碟空間不足（錯誤 " + std::to_string(ENOSPC) + "）");
  EXPECT_EQ(error_text(std::make_error_code(std::errc::permission_denied)),
            "沒有權限（錯誤 " + std::to_string(EACCES) + "）");
  EXPECT_NE(error_text(EPIPE).find("錯誤"), std::string::npos);
}

// Puts a stand-in "xdg-open" first on PATH for the test's duration.
class OpenFileTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    old_path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
    bin_ = dir_ / "bin";
    fs::create_directories(bin_);
  }
  void TearDown() override {
    ::setenv("PATH", old_path_.c_str(), 1);
    PlatformTest::TearDown();
  }
  void fake_opener(const std::string& body) {
    const fs::path script = bin_ / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(script, fs::perms::owner_all);
    ::setenv("PATH", (bin_.string() + ":" + old_path_).c_str(), 1);
  }
  std::string old_path_;
  fs::path bin_;
};

TEST_F(OpenFileTest, PassesThePathAsOneArgumentWithoutAShell) {
  const fs::path log = dir_ / "args.txt";
  fake_opener("printf '%s\\n' \"$#\" \"$1\" > '" + log.string() + "'");
  // A name a shell would split or run: it must arrive as one plain argument.
  const fs::path file = dir_ / "a b;$(touch pwned)`id`'q\".pdf";
  ASSERT_EQ(open_with_desktop_app(file), "");
  EXPECT_EQ(read(log), "1\n" + file.string() + "\n");
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenFileTest, OptionLikeNameIsNotTakenForAnOption) {
  const fs::path log = dir_ / "args.txt";
  fake_opener("printf '%s\\n' \"$1\" > '" + log.string() + "'");
  ASSERT_EQ(open_with_desktop_app("-x.pdf"), "");
  EXPECT_EQ(read(log), "./-x.pdf\n");
}

TEST_F(OpenFileTest, OpenerFailureIsAnErrorText) {
  fake_opener("exit 3");
  const auto err = open_with_desktop_app(dir_ / "x.pdf");
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err.find("沒有程式可以開啟"), std::string::npos) << err;
}

TEST_F(OpenFileTest, MissingOpenerIsAnErrorText) {
  ::setenv("PATH", bin_.c_str(), 1);  // an empty folder: no xdg-open anywhere
  const auto err = open_with_desktop_app(dir_ / "x.pdf");
  ASSERT_FALSE(err.empty());
  EXPECT_NE(err.find("xdg-open"), std::string::npos) << err;
}

TEST_F(OpenFileTest, AnOpenerStillRunningCountsAsSuccess) {
  fake_opener("sleep 2");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(open_with_desktop_app(dir_ / "x.pdf", std::chrono::milliseconds(200)), "");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
}

// A page buffer holds what is written to every byte; it keeps its block while a request fits and
// takes a larger one when it does not; a moved-from buffer is empty.
TEST(PageBuffer, HoldsItsBytesGrowsOnDemandAndMoves) {
  PageBuffer buf;
  EXPECT_EQ(buf.data(), nullptr);
  const size_t n = (size_t{5} << 20) + 123;  // past two huge pages, not a whole number of pages
  uint8_t* p = buf.at_least(n);
  ASSERT_NE(p, nullptr);
  EXPECT_GE(buf.size(), n);
  for (size_t i = 0; i < n; ++i) p[i] = uint8_t(i * 7);
  EXPECT_EQ(buf.at_least(1000), p);
  size_t wrong = 0;
  for (size_t i = 0; i < n; ++i) wrong += p[i] != uint8_t(i * 7);
  EXPECT_EQ(wrong, 0u);
  uint8_t* bigger = buf.at_least(buf.size() + 1);
  EXPECT_GT(buf.size(), n);
  bigger[buf.size() - 1] = 9;
  PageBuffer moved(std::move(buf));
  EXPECT_EQ(moved.data(), bigger);
  EXPECT_EQ(buf.data(), nullptr);
  EXPECT_EQ(buf.size(), 0u);
}

TEST(TempFolder, IsAnExistingFolder) {
  const fs::path t = temp_folder();
  EXPECT_TRUE(fs::is_directory(t)) << t;
}

}  // namespace
}  // namespace lingban
