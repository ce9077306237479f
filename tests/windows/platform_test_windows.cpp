// The Windows side of the platform layer: UTF-16 names, file replacement, the removal of stale
// temporary files, the program folders, child processes and fonts through GDI. Runs under Wine.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <optional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/executable.h"
#include "platform/file_io.h"
#include "platform/folder_list.h"
#include "platform/local_time.h"
#include "platform/font_match.h"
#include "platform/mapped_file.h"
#include "platform/open_temp_files.h"
#include "platform/program_folder.h"
#include "platform/stale_temp_files.h"
#include "platform/utf8_path.h"
#include "platform/windows/wide_text.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// Traditional Chinese, a plane-2 character (U+20BB7 𠮷, a surrogate pair in UTF-16) and ASCII.
const std::string CHINESE = "雲箋靈板";
const std::string PLANE_TWO = "\xF0\xA0\xAE\xB7";

// A fresh folder with a Chinese name in the temporary folder, removed when dropped.
class ChineseFolder {
 public:
  ChineseFolder() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = fs::temp_directory_path() /
            path_from_utf8("靈板測試-" + std::to_string(::GetCurrentProcessId()) + "-" + info->name());
    fs::remove_all(path_);
    fs::create_directories(path_);
  }
  ~ChineseFolder() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }
  std::string file(const std::string& utf8_name) const { return utf8_of(path_ / path_from_utf8(utf8_name)); }

 private:
  fs::path path_;
};

std::vector<std::string> names_in(const fs::path& folder) {
  std::vector<std::string> out;
  for (const fs::directory_entry& e : fs::directory_iterator(folder)) out.push_back(utf8_of(e.path().filename()));
  return out;
}

// ---- UTF-8 and UTF-16 ----

TEST(WideText, ChineseAndPlaneTwoTextsSurviveTheRoundTrip) {
  const std::string text = CHINESE + " a/b " + PLANE_TWO;
  const std::wstring wide = win::widen(text);
  // Four BMP characters, five ASCII ones and one surrogate pair.
  ASSERT_EQ(wide.size(), 4u + 5u + 2u);
  EXPECT_EQ(wide[0], L'\u96F2');
  EXPECT_EQ(wide[9], wchar_t(0xD842));
  EXPECT_EQ(wide[10], wchar_t(0xDFB7));
  EXPECT_EQ(win::narrow(wide), text);
  EXPECT_EQ(win::widen(""), L"");
  EXPECT_EQ(win::narrow(L""), "");
  // Paths made from UTF-8 are the same UTF-16 names, not the ANSI code page's reading.
  EXPECT_EQ(path_from_utf8(text).wstring(), wide);
  EXPECT_EQ(utf8_of(fs::path(wide)), text);
}

TEST(WideText, BrokenInputBecomesReplacementCharacters) {
  EXPECT_EQ(win::widen("a\xFF" "b"), L"a\uFFFDb");
  EXPECT_EQ(win::narrow(std::wstring{L'a', wchar_t(0xD800), L'b'}), "a\xEF\xBF\xBD" "b");
}

// ---- Files with Chinese names ----

TEST(WindowsFiles, AChineseNameIsWrittenReadAndReplaced) {
  ChineseFolder dir;
  const std::string name = "設定 " + PLANE_TWO + ".ini";
  const std::string target = dir.file(name);
  // Binary mode: no CR is added before LF, and Ctrl-Z (0x1A) does not end the file.
  const std::string first = std::string("一\n二\r\n") + '\x1A' + "三";
  ASSERT_EQ(write_file_replacing(target, first), "");
  EXPECT_EQ(read_whole_file(path_from_utf8(target)), first);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});

  // Replaced over the existing file, leaving no temporary file behind.
  ASSERT_EQ(write_file_atomically(path_from_utf8(target), "第二版"), "");
  EXPECT_EQ(read_whole_file(path_from_utf8(target)), "第二版");
  ReplacingFile third;
  ASSERT_EQ(third.open(target), "");
  ASSERT_TRUE(third.write("第三版", 9));
  ASSERT_EQ(third.commit(), "");
  EXPECT_EQ(read_whole_file(path_from_utf8(target)), "第三版");
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{name});
  // The folder list gives the same UTF-8 name.
  const FolderEntries listed = list_folder(dir.path());
  EXPECT_EQ(listed.files, std::vector<std::string>{name});

  // A mapped file holds the same bytes.
  const MappedFile mapped(path_from_utf8(target));
  ASSERT_FALSE(mapped.empty());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data()), mapped.size()), "第三版");
}

TEST(WindowsFiles, AReadOnlyTargetAndAFolderAreRefusedAndADroppedFileLeavesNoTrace) {
  ChineseFolder dir;
  const std::string locked = dir.file("唯讀.txt");
  ASSERT_EQ(write_file_replacing(locked, "原本"), "");
  ASSERT_TRUE(::SetFileAttributesW(win::widen(locked).c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_NE(write_file_replacing(locked, "新的").find("沒有權限"), std::string::npos);
  EXPECT_EQ(read_whole_file(path_from_utf8(locked)), "原本");
  ::SetFileAttributesW(win::widen(locked).c_str(), FILE_ATTRIBUTE_NORMAL);

  fs::create_directory(path_from_utf8(dir.file("資料夾")));
  EXPECT_NE(write_file_replacing(dir.file("資料夾"), "x").find("同名的是一個資料夾"), std::string::npos);
  {
    ReplacingFile dropped;
    ASSERT_EQ(dropped.open(dir.file("半途.txt")), "");
    ASSERT_TRUE(dropped.write("x", 1));
  }
  EXPECT_EQ(names_in(dir.path()).size(), 2u);  // 唯讀.txt and 資料夾
}

TEST(WindowsFiles, NewNamesAreNeverTakenTwice) {
  ChineseFolder dir;
  const fs::path target = path_from_utf8(dir.file("配置 測試.ini"));
  EXPECT_EQ(write_new_file_exclusive(target, "一"), 0);
  EXPECT_EQ(write_new_file_exclusive(target, "二"), EEXIST);
  EXPECT_EQ(read_whole_file(target), "一");
  ASSERT_EQ(write_file_atomically(path_from_utf8(dir.file("另一個.ini")), "三"), "");
  EXPECT_EQ(rename_to_new_name(path_from_utf8(dir.file("另一個.ini")), target), EEXIST);
  EXPECT_EQ(rename_to_new_name(path_from_utf8(dir.file("另一個.ini")), path_from_utf8(dir.file("第三.ini"))), 0);
  EXPECT_EQ(names_in(dir.path()).size(), 2u);
}

TEST(WindowsFiles, AnOutputGroupReplacesOnlyOnPublish) {
  ChineseFolder dir;
  const std::string a = dir.file("甲.png"), b = dir.file("乙.pdf");
  ASSERT_EQ(write_file_replacing(a, "舊"), "");
  std::string staging_a, staging_b;
  {
    OutputGroup group;
    ASSERT_EQ(group.add(a, staging_a), "");
    ASSERT_EQ(group.add(b, staging_b), "");
    ASSERT_EQ(write_file_replacing(staging_a, "新甲"), "");
  }
  EXPECT_EQ(read_whole_file(path_from_utf8(a)), "舊");
  EXPECT_EQ(names_in(dir.path()).size(), 1u);
  OutputGroup group;
  ASSERT_EQ(group.add(a, staging_a), "");
  ASSERT_EQ(group.add(b, staging_b), "");
  ASSERT_EQ(write_file_replacing(staging_a, "新甲"), "");
  ASSERT_EQ(write_file_replacing(staging_b, "新乙"), "");
  ASSERT_EQ(group.publish(), "");
  EXPECT_EQ(read_whole_file(path_from_utf8(a)), "新甲");
  EXPECT_EQ(read_whole_file(path_from_utf8(b)), "新乙");
  EXPECT_EQ(names_in(dir.path()).size(), 2u);
}

// ---- Temporary files ----

// The id of a process that ran and ended (its handles closed, so Windows forgot it).
DWORD ended_process_id() {
  const std::optional<fs::path> self = executable_path();
  EXPECT_TRUE(self.has_value());
  std::wstring line = L"\"" + self->wstring() + L"\" --gtest_list_tests";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  EXPECT_TRUE(::CreateProcessW(self->c_str(), line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &si, &pi));
  ::WaitForSingleObject(pi.hProcess, INFINITE);
  ::CloseHandle(pi.hThread);
  ::CloseHandle(pi.hProcess);
  return pi.dwProcessId;
}

TEST(WindowsTempFiles, OnlyFilesOfEndedProcessesGo) {
  ChineseFolder dir;
  const DWORD gone = ended_process_id();
  const std::optional<std::string> token = pid_namespace_token();
  ASSERT_TRUE(token.has_value()) << "this computer has no name";
  const auto name = [&](DWORD pid, const std::string& ns, const char* rest) {
    return ".lingban-" + std::to_string(pid) + "-ns" + ns + "-" + rest + ".tmp";
  };
  const std::string mine = name(::GetCurrentProcessId(), *token, "1-2");
  const std::string dead = name(gone, *token, "3-4");
  const std::string dead_folder = name(gone, *token, "5-6");
  // Another computer's file in a shared folder: its process ids are not this computer's.
  const std::string foreign = *token == std::string(16, 'e') ? std::string(16, 'f') : std::string(16, 'e');
  const std::string elsewhere = name(gone, foreign, "9-9");
  const std::string other = "lingban-" + std::to_string(gone) + "-7-8.tmp";
  // Made directly: the program's own writers would already remove the stale one.
  for (const std::string& n : {mine, dead, elsewhere, other}) {
    HANDLE h = ::CreateFileW(win::widen(dir.file(n)).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << n;
    ::CloseHandle(h);
  }
  fs::create_directory(path_from_utf8(dir.file(dead_folder)));
  EXPECT_EQ(remove_stale_temp_files(dir.path()), 1);
  std::vector<std::string> left = names_in(dir.path());
  std::sort(left.begin(), left.end());
  std::vector<std::string> want{mine, dead_folder, elsewhere, other};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(left, want);
  // The names this process makes carry its own id.
  EXPECT_EQ(temp_file_owner(new_temp_file_name()), long(::GetCurrentProcessId()));
}

TEST(WindowsTempFiles, NotedFilesWithChineseNamesAreRemoved) {
  ChineseFolder dir;
  const std::string file = dir.file("暫存 " + PLANE_TWO + ".tmp");
  ASSERT_EQ(write_file_replacing(file, "x"), "");
  const int slot = note_temp_file(file.c_str());
  ASSERT_GE(slot, 0);
  EXPECT_EQ(remove_noted_temp_files(), 1);
  EXPECT_FALSE(fs::exists(path_from_utf8(file)));
  EXPECT_EQ(remove_noted_temp_files(), 0);
}

// ---- Program folders ----

TEST(WindowsProgramFolders, PortableBesideAWritableExecutableElseAppDataAndDocuments) {
  struct Case {
    FolderFacts facts;
    ProgramFolders want;
  };
  const fs::path exe = L"D:\\工具\\雲箋靈板";
  const fs::path app_data = L"C:\\Users\\u\\AppData\\Roaming";
  const fs::path documents = L"C:\\Users\\u\\Documents";
  const auto facts = [&](bool writable, fs::path app, fs::path docs) {
    FolderFacts f;
    f.exe_folder = exe;
    f.exe_folder_writable = writable;
    f.app_data = std::move(app);
    f.documents = std::move(docs);
    return f;
  };
  const Case cases[] = {
      {facts(true, app_data, documents), {exe, exe}},
      {facts(false, app_data, documents), {app_data / L"lingban", documents / L"雲箋靈板"}},
      // Unknown or relative folders: the executable's folder after all; it cannot be written, so
      // the user is told that the settings will not be saved.
      {facts(false, L"", documents),
       {exe, exe, "找不到可用的「AppData」或「文件」資料夾，設定和詞庫只能放在 " + utf8_of(exe) + "，那裡不能寫入：設定不會存下來"}},
      {facts(false, app_data, L"Documents"),
       {exe, exe, "找不到可用的「AppData」或「文件」資料夾，設定和詞庫只能放在 " + utf8_of(exe) + "，那裡不能寫入：設定不會存下來"}},
      {facts(true, L"", documents), {exe, exe, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(choose_program_folders(c.facts), c.want) << utf8_of(c.facts.app_data) << " " << utf8_of(c.facts.documents);
  }
}

TEST(WindowsProgramFolders, ThisTestProgramIsPortable) {
  // The build folder is writable and not under Program Files.
  EXPECT_EQ(program_folders().config, executable_folder());
  EXPECT_EQ(program_folders().data, executable_folder());
}

// ---- Environment and child processes ----

TEST(WindowsEnvironment, VariablesAreUtf8) {
  ASSERT_TRUE(::SetEnvironmentVariableW(L"LINGBAN_TEST_VALUE", win::widen(CHINESE + PLANE_TWO).c_str()));
  EXPECT_EQ(environment_variable("LINGBAN_TEST_VALUE"), CHINESE + PLANE_TWO);
  ASSERT_TRUE(::SetEnvironmentVariableW(L"LINGBAN_TEST_VALUE", L""));
  EXPECT_EQ(environment_variable("LINGBAN_TEST_VALUE"), "");
  ASSERT_TRUE(::SetEnvironmentVariableW(L"LINGBAN_TEST_VALUE", nullptr));
  EXPECT_EQ(environment_variable("LINGBAN_TEST_VALUE"), std::nullopt);
}

TEST(WindowsEnvironment, ProgramsAreFoundInSemicolonSeparatedAbsoluteFolders) {
  const fs::path self = *executable_path();
  const std::string folder = utf8_of(self.parent_path());
  const std::string bare = utf8_of(self.stem());  // without ".exe"
  EXPECT_EQ(find_in_search_path("C:\\no\\such;relative;\"" + folder + "\"", bare), self);
  EXPECT_EQ(find_in_search_path("C:\\no\\such;" + folder, utf8_of(self.filename())), self);
  // A relative folder never counts, even when it names the right place from here.
  EXPECT_EQ(find_in_search_path(".", bare), std::nullopt);
  EXPECT_EQ(find_in_search_path(folder, "no-such-program"), std::nullopt);
}

TEST(WindowsTime, LocalTimeAgreesWithTheCLibrary) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const std::optional<LocalDate> before = local_date_of(std::time(nullptr));
    const std::tm now = local_time_now();
    const std::optional<LocalDate> after = local_date_of(std::time(nullptr));
    ASSERT_TRUE(before && after);
    if (*before != *after) continue;  // midnight passed in between: ask again
    EXPECT_EQ((LocalDate{now.tm_year + 1900, now.tm_mon + 1, now.tm_mday}), *before);
    EXPECT_GE(now.tm_year + 1900, 2024);
    EXPECT_GE(now.tm_yday, 0);
    return;
  }
  FAIL() << "the date kept changing";
}

// Runs this test program as a child with `args` and waits for it.
ChildStatus run_self(ChildProcess& child, const std::vector<std::string>& args) {
  std::vector<std::string> all{utf8_of(*executable_path())};
  all.insert(all.end(), args.begin(), args.end());
  EXPECT_EQ(child.start(all), 0);
  for (;;) {
    const ChildStatus s = child.poll();
    if (s.kind != ChildStatus::Kind::Running) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(WindowsChildProcess, ArgumentsArriveUnchangedAndOutputIsCollected) {
  // The child prints its arguments (see PrintArguments below) between markers.
  const std::vector<std::string> tricky{"with space", "", "quote\"inside", "back\\slash\\", "二 " + PLANE_TWO,
                                        "\\\"both\\\\\""};
  std::vector<std::string> args{"--gtest_also_run_disabled_tests", "--gtest_filter=WindowsChildHelper.DISABLED_PrintArguments",
                                "--"};
  args.insert(args.end(), tricky.begin(), tricky.end());
  ::SetEnvironmentVariableW(L"LINGBAN_PRINT_ARGUMENTS", L"1");
  ChildProcess child;
  const ChildStatus s = run_self(child, args);
  ::SetEnvironmentVariableW(L"LINGBAN_PRINT_ARGUMENTS", nullptr);
  EXPECT_EQ(s.kind, ChildStatus::Kind::Exited);
  EXPECT_EQ(s.code, 0);
  std::string want;
  for (const std::string& a : tricky) want += "[" + a + "]";
  EXPECT_NE(child.output().find("ARGS" + want + "END"), std::string::npos) << child.output();
}

TEST(WindowsChildProcess, AMissingProgramIsENOENT) {
  ChildProcess child;
  EXPECT_EQ(child.start({"C:\\no\\such\\program.exe"}), ENOENT);
  EXPECT_FALSE(child.running());
}

TEST(WindowsChildHelper, DISABLED_PrintArguments) {
  if (!environment_variable("LINGBAN_PRINT_ARGUMENTS")) GTEST_SKIP() << "runs only as a child";
  int argc = 0;
  LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
  std::string out = "ARGS";
  bool after = false;
  for (int i = 1; i < argc; ++i) {
    if (after) {
      out += '[';
      out += win::narrow(argv[i]);
      out += ']';
    }
    after = after || std::wstring_view(argv[i]) == L"--";
  }
  ::LocalFree(argv);
  out += "END\n";
  DWORD written = 0;
  ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), out.data(), DWORD(out.size()), &written, nullptr);
}

}  // namespace
}  // namespace lingban
