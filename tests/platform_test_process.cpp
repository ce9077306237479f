// Child processes, exclusive file creation, file mapping and memory figures.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/child_process.h"
#include "platform/executable.h"
#include "platform/file_io.h"
#include "platform/mapped_file.h"
#include "platform/memory.h"
#include "platform/open_temp_files.h"
#include "platform/temp_folder.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// Runs real child processes and real files through the platform functions and checks the returned
// statuses, errno values and bytes. Most process tests start a child and then poll it here every
// 10 ms until it leaves the Running state; output is read after that. After 20 seconds the last
// status is returned even if it is still Running, so a stuck child fails the caller's check
// instead of hanging the test. File tests each work in a folder of their own.
ChildStatus wait_for(ChildProcess& child) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  for (;;) {
    const ChildStatus s = child.poll();
    if (s.kind != ChildStatus::Kind::Running || std::chrono::steady_clock::now() > deadline) return s;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

TEST(ChildProcess, CapturesStdoutOnlyAndReportsExitCode) {
  ChildProcess child;
  ASSERT_EQ(child.start({"/bin/sh", "-c", "printf 'out\\n'; echo err >&2; exit 3"}), 0);
  EXPECT_TRUE(child.running());
  const ChildStatus s = wait_for(child);
  EXPECT_EQ(s.kind, ChildStatus::Kind::Exited);
  EXPECT_EQ(s.code, 3);
  EXPECT_EQ(child.output(), "out\n");
  EXPECT_FALSE(child.running());
}

TEST(ChildProcess, LargeOutputDoesNotBlockTheProgram) {
  ChildProcess child;
  // 300000 bytes exceed the usual 64 KiB capacity of a Linux pipe, so a piped child could not
  // finish if its output were left unread until exit.
  ASSERT_EQ(child.start({"/bin/sh", "-c", "head -c 300000 /dev/zero"}), 0);
  const ChildStatus s = wait_for(child);
  EXPECT_EQ(s.kind, ChildStatus::Kind::Exited);
  EXPECT_EQ(child.output().size(), 300000u);
}

// The program ignores SIGPIPE and SIGXFSZ; a program it starts gets their usual actions back, as
// programs expect ("yes | head" in a script ends quietly). The mask of ignored signals is read
// from the child's own /proc status.
TEST(ChildProcess, StartsWithTheUsualSignalActions) {
  // The signal setup changes the whole process, so it happens in a forked copy. That copy leaves
  // through _exit, which skips the parent's exit handlers and buffered output, and each code tells
  // which step failed.
  const pid_t pid = ::fork();
  if (pid == 0) {
    install_temp_file_cleanup();
    ChildProcess child;
    if (child.start({"/bin/grep", "^SigIgn:", "/proc/self/status"}) != 0) ::_exit(2);
    if (wait_for(child).kind != ChildStatus::Kind::Exited) ::_exit(3);
    const std::string line = child.output();
    const size_t colon = line.find(':');
    if (colon == std::string::npos) ::_exit(4);
    // The mask is hexadecimal with signal n at bit n - 1: SIGPIPE is 13 on Linux, so its bit is
    // 0x1000.
    const unsigned long long ignored = std::stoull(line.substr(colon + 1), nullptr, 16);
    const auto bit = [](int sig) { return 1ull << (sig - 1); };
    struct sigaction own {};
    ::sigaction(SIGPIPE, nullptr, &own);
    // Without this check the test would also pass if nothing had ever been ignored, proving
    // nothing about the reset.
    if (own.sa_handler != SIG_IGN) ::_exit(5);  // this program does ignore it
    ::_exit((ignored & (bit(SIGPIPE) | bit(SIGXFSZ))) == 0 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST(ChildProcess, StartFailuresAndTermination) {
  ChildProcess missing;
  // A failed launch is reported by start itself as an errno value, not later as an exit code of
  // the child.
  EXPECT_EQ(missing.start({"/nonexistent/lingban-no-such-program"}), ENOENT);
  EXPECT_FALSE(missing.running());
  EXPECT_EQ(missing.start({}), EINVAL);

  ChildProcess searched;
  // The bare name has no folder, so it can be found only with search_path on.
  ASSERT_EQ(searched.start({"true"}, ChildOptions{.search_path = true, .capture_output = false}), 0);
  EXPECT_EQ(wait_for(searched).kind, ChildStatus::Kind::Exited);

  ChildProcess sleeper;
  ASSERT_EQ(sleeper.start({"/bin/sleep", "30"}), 0);
  EXPECT_EQ(sleeper.poll().kind, ChildStatus::Kind::Running);
  sleeper.terminate();
  EXPECT_FALSE(sleeper.running());
  // After terminate there is no exit status left to report, so poll answers Lost rather than
  // Exited.
  EXPECT_EQ(sleeper.poll().kind, ChildStatus::Kind::Lost);
}

TEST(ChildProcess, ExecutableFiles) {
  EXPECT_TRUE(is_executable_file("/bin/sh"));
  // Folders usually carry execute bits too, so the permission alone must not decide.
  EXPECT_FALSE(is_executable_file("/bin"));
  EXPECT_FALSE(is_executable_file("/etc/hostname-lingban-missing"));
}

class PlatformFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep parallel runs apart; the removal below clears what an earlier
    // process with the same id may have left.
    dir_ = temp_folder() / ("lingban_platform_files_" + std::to_string(process_id()) + "_" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(PlatformFilesTest, ExclusiveWriteNeverReplaces) {
  const fs::path target = dir_ / "words.txt";
  ASSERT_EQ(write_new_file_exclusive(target, "first"), 0);
  EXPECT_EQ(write_new_file_exclusive(target, "second"), EEXIST);
  EXPECT_EQ(read_whole_file(target), std::optional<std::string>("first"));
  EXPECT_EQ(write_new_file_exclusive(dir_ / "missing" / "x.txt", "a"), ENOENT);
  // Only the target is left: no temporary files.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
}

TEST_F(PlatformFilesTest, MappedFileHoldsTheBytes) {
  const fs::path file = dir_ / "font.bin";
  std::ofstream(file, std::ios::binary) << "mapped bytes";
  MappedFile mapped(file);
  ASSERT_FALSE(mapped.empty());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(mapped.data()), mapped.size()), "mapped bytes");
  MappedFile moved = std::move(mapped);
  // The move must empty the source, or two objects would own one mapping.
  EXPECT_TRUE(mapped.empty());
  EXPECT_EQ(moved.size(), 12u);
  moved.reset();
  EXPECT_TRUE(moved.empty());

  std::ofstream(dir_ / "empty.bin", std::ios::binary);
  // A mapping of length zero is an error in mmap, so an empty file ends up like a missing one:
  // empty() does not tell them apart.
  EXPECT_TRUE(MappedFile(dir_ / "empty.bin").empty());
  EXPECT_TRUE(MappedFile(dir_ / "missing.bin").empty());
}

TEST(Memory, AvailableMemoryIsKnownHere) { EXPECT_GT(available_memory_bytes(), 0u); }

}  // namespace
}  // namespace lingban
