// Temporary files never outlive their writer for long: SIGTERM and Ctrl-C remove the open ones,
// and the next write into a folder removes those of processes of its own PID namespace that have
// ended, never another's.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "platform/error_text.h"
#include "platform/file_io.h"
#include "platform/open_temp_files.h"
#include "platform/stale_temp_files.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// A token that is not this process's: another PID namespace, or another computer.
std::string other_token() {
  const std::string own = pid_namespace_token().value_or("");
  return own == "0123456789abcdef" ? "fedcba9876543210" : "0123456789abcdef";
}

TEST(TempFileNames, OnlyTheExactPatternNamesAnOwner) {
  const std::string t = "0123456789abcdef";
  struct Case {
    std::string name;
    long pid;  // 0: no match
  };
  const Case cases[] = {
      {".lingban-123-ns" + t + "-4-567.tmp", 123},
      {".lingban-9-ns" + t + "-0.tmp", 9},
      {".lingban-77-ns" + t + "-1-2-3.tmp", 77},
      {".lingban-123-4-567.tmp", 0},  // the older form without a token
      {".lingban-123-ns" + t + ".tmp", 0},
      {".lingban-123-ns" + t + "-.tmp", 0},
      {".lingban-123-ns" + t + "-x.tmp", 0},
      {".lingban-123-ns0123456789ABCDEF-4.tmp", 0},  // upper case
      {".lingban-123-ns0123456789abcde-4.tmp", 0},   // 15 digits
      {".lingban-123-ns0123456789abcdef0-4.tmp", 0}, // 17 digits
      {".lingban-123-" + t + "-4.tmp", 0},
      {".lingban--ns" + t + "-4.tmp", 0},
      {".lingban-12a-ns" + t + "-4.tmp", 0},
      {".lingban-1234567890-ns" + t + "-1.tmp", 0},
      {"lingban-123-ns" + t + "-4.tmp", 0},
      {".lingban-123-ns" + t + "-4.tmp.bak", 0},
      {".lingban-123-ns" + t + "-4.TMP", 0},
      {".Lingban-123-ns" + t + "-4.tmp", 0},
      {"設定.ini", 0},
  };
  for (const Case& c : cases) {
    const std::optional<TempFileName> parsed = parse_temp_file_name(c.name);
    EXPECT_EQ(parsed ? parsed->pid : 0, c.pid) << c.name;
    if (parsed) {
      EXPECT_EQ(parsed->token, t) << c.name;
    }
  }
  const std::optional<std::string> own = pid_namespace_token();
  ASSERT_TRUE(own) << "/proc is mounted here";
  EXPECT_EQ(own->size(), 16u);
  const std::string fresh = new_temp_file_name();
  EXPECT_EQ(parse_temp_file_name(fresh), (TempFileName{long(::getpid()), *own})) << fresh;
  EXPECT_EQ(temp_file_owner(fresh), long(::getpid())) << fresh;
  EXPECT_NE(new_temp_file_name(), fresh);
  // Only names of this namespace have an owner here.
  EXPECT_EQ(temp_file_owner(".lingban-123-ns" + *own + "-4.tmp"), 123L);
  EXPECT_EQ(temp_file_owner(".lingban-123-ns" + other_token() + "-4.tmp"), std::nullopt);
  EXPECT_EQ(temp_file_owner(".lingban-123-4.tmp"), std::nullopt);
}

// The id of a process that has ended (and been reaped).
long ended_process() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return long(pid);
}

TEST(StaleTempFiles, OnlyFilesOfEndedProcessesOfThisNamespaceGo) {
  TempDir dir;
  const std::string own = pid_namespace_token().value_or("");
  ASSERT_FALSE(own.empty());
  const std::string dead = std::to_string(ended_process());
  const std::string mine = std::to_string(::getpid());
  const std::string alive = std::to_string(::getppid());
  const std::string stale = ".lingban-" + dead + "-ns" + own + "-1-2.tmp";
  const std::string kept[] = {
      ".lingban-" + mine + "-ns" + own + "-1-2.tmp",             // this process's own
      ".lingban-" + alive + "-ns" + own + "-1-2.tmp",            // a running process's
      ".lingban-" + dead + "-ns" + other_token() + "-1-2.tmp",   // another namespace's: its process
      ".lingban-" + alive + "-ns" + other_token() + "-1-2.tmp",  //   may be alive there, whatever here says
      ".lingban-" + dead + "-1-2.tmp",                           // the older form without a token
      ".lingban-" + dead + "-ns" + own + ".tmp",                 // not the pattern
      ".lingban-" + dead + "-ns" + own + "-1.tmp.keep",          // not the pattern
      "lingban-" + dead + "-ns" + own + "-1.tmp",                // not hidden
      "設定.ini",
  };
  ASSERT_TRUE(test::write_file(dir.path() / stale, "left by a killed writer"));
  for (const std::string& name : kept) ASSERT_TRUE(test::write_file(dir.path() / name, "x"));
  const std::string folder_name = ".lingban-" + dead + "-ns" + own + "-9.tmp";
  fs::create_directory(dir.path() / folder_name);  // a folder is never removed

  EXPECT_EQ(remove_stale_temp_files(dir.path()), 1);
  EXPECT_FALSE(fs::exists(dir.path() / stale));
  for (const std::string& name : kept) EXPECT_TRUE(fs::exists(dir.path() / name)) << name;
  EXPECT_TRUE(fs::is_directory(dir.path() / folder_name));
  EXPECT_EQ(remove_stale_temp_files(dir.path() / "missing"), 0);

  // Every writer clears them as it opens its own temporary file in the folder.
  ASSERT_TRUE(test::write_file(dir.path() / stale, "left again"));
  ASSERT_EQ(write_file_atomically(dir.path() / "設定.ini", "new"), "");
  EXPECT_FALSE(fs::exists(dir.path() / stale));
  EXPECT_EQ(dir.entries(), std::size(kept) + 1);
}

// Runs a child that opens a replacing file, writes into it and sends itself `sig`; returns the
// child's wait status. `handlers`: whether the child installed the clean-up first;
// `ignore_first`: whether `sig` was ignored before that.
int child_interrupted_while_writing(const fs::path& target, int sig, bool handlers, bool ignore_first) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (ignore_first) ::signal(sig, SIG_IGN);
    if (handlers) install_temp_file_cleanup();
    ReplacingFile file;
    if (!file.open(target.string()).empty()) ::_exit(3);
    const std::string bytes(100000, 'x');
    if (!file.write(bytes.data(), bytes.size())) ::_exit(4);
    ::raise(sig);
    ::_exit(7);  // reached only when the signal is ignored
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return status;
}

TEST(OpenTempFiles, TermAndInterruptRemoveThemAndEndAsUsual) {
  struct Case {
    int sig;
    bool handlers, ignore_first;
    int ended_by;     // the signal that ended the child, or 0
    int exit_status;  // when it exited
    size_t left;      // temporary files left behind
  };
  const Case cases[] = {
      {SIGTERM, true, false, SIGTERM, 0, 0},
      {SIGINT, true, false, SIGINT, 0, 0},
      {SIGTERM, false, false, SIGTERM, 0, 1},  // without the handlers the file stays
      {SIGINT, true, true, 0, 7, 1},           // an ignored signal stays ignored (and _exit skips clean-up)
  };
  for (const Case& c : cases) {
    TempDir dir;
    ASSERT_TRUE(test::write_file(dir.path() / "out.png", "old"));
    const int status = child_interrupted_while_writing(dir.path() / "out.png", c.sig, c.handlers, c.ignore_first);
    const std::string what = std::to_string(c.sig) + (c.handlers ? " with" : " without") + " handlers";
    if (c.ended_by != 0) {
      ASSERT_TRUE(WIFSIGNALED(status)) << what;
      EXPECT_EQ(WTERMSIG(status), c.ended_by) << what;
    } else {
      ASSERT_TRUE(WIFEXITED(status)) << what;
      EXPECT_EQ(WEXITSTATUS(status), c.exit_status) << what;
    }
    EXPECT_EQ(test::read_file(dir.path() / "out.png"), "old") << what;
    EXPECT_EQ(dir.entries(), 1 + c.left) << what;
  }
}

TEST(OpenTempFiles, AFileSizeLimitFailsTheWriteInsteadOfEndingTheProgram) {
  TempDir dir;
  ASSERT_TRUE(test::write_file(dir.path() / "out.png", "old"));
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_DFL);
    install_temp_file_cleanup();
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 1000;
    ::setrlimit(RLIMIT_FSIZE, &small);
    const ErrorText e = write_file_replacing((dir.path() / "out.png").string(), std::string(5000, 'x'));
    ::_exit(e.find(error_text(EFBIG)) != std::string::npos ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(test::read_file(dir.path() / "out.png"), "old");
  EXPECT_EQ(dir.entries(), 1u);
}

TEST(OpenTempFiles, NotedFilesAreRemovedOnceAndAFullTableSaysSo) {
  TempDir dir;
  std::vector<int> slots;
  for (int i = 0;; ++i) {
    const std::string path = dir / ("f" + std::to_string(i));
    ASSERT_TRUE(test::write_file(path, "x"));
    const int slot = note_temp_file(path.c_str());
    if (slot < 0) break;
    slots.push_back(slot);
    ASSERT_LT(i, 1000);
  }
  EXPECT_GE(slots.size(), 16u);
  forget_temp_file(slots.front());  // renamed away: no longer the handler's business
  EXPECT_EQ(remove_noted_temp_files(), int(slots.size()) - 1);
  EXPECT_EQ(remove_noted_temp_files(), 0);
  EXPECT_EQ(dir.entries(), 2u);  // the forgotten one and the one the full table refused
  EXPECT_EQ(note_temp_file(std::string(5000, 'x').c_str()), -1);
}

}  // namespace
}  // namespace lingban
