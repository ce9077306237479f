/*
 * Starts another program without a shell, optionally collects its standard output, and reports how
 * it ended. start() spawns the child and keeps its pid and the read end of a pipe; the caller then
 * calls poll() repeatedly, and each call drains the pipe and checks for an exit without blocking.
 * A pid above 0 means a child still to be reaped, so every path that gives it up either has reaped
 * it or hands it to a background thread. The destructor terminates a child that was neither seen
 * to end nor detached.
 */
#include "platform/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>
#include <thread>

extern char** environ;

namespace lingban {

namespace {

// Waits on a thread of its own, so the caller returns at once and the ended child does not stay
// behind as a zombie.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

bool is_executable_file(const std::filesystem::path& file) {
  std::error_code ec;
  // Directories pass the X_OK check too, hence the test for a regular file.
  return std::filesystem::is_regular_file(file, ec) && ::access(file.c_str(), X_OK) == 0;
}

ChildProcess::~ChildProcess() { terminate(); }

void ChildProcess::close_pipe() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ChildProcess::terminate() {
  // kill() with 0 or -1 would signal a whole group of processes, so only a real pid gets through.
  if (pid_ > 0) {
    ::kill(pid_, SIGTERM);
    reap_in_background(pid_);
    pid_ = -1;
  }
  close_pipe();
}

void ChildProcess::detach() {
  if (pid_ > 0) {
    reap_in_background(pid_);
    pid_ = -1;
  }
  // With the read end gone, a detached child that goes on writing captured output gets SIGPIPE.
  close_pipe();
}

int ChildProcess::start(const std::vector<std::string>& args, const ChildOptions& options) {
  if (args.empty()) return EINVAL;
  terminate();
  output_.clear();
  int fds[2] = {-1, -1};
  // Close-on-exec keeps both pipe ends out of the child; the copy dup2 makes as its standard
  // output stays open.
  if (options.capture_output && ::pipe2(fds, O_CLOEXEC) != 0) return errno;
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (options.capture_output) {
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  }
  // This program ignores SIGPIPE and SIGXFSZ (install_temp_file_cleanup); the child starts with
  // their usual actions, as programs expect.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t usual;
  sigemptyset(&usual);
  sigaddset(&usual, SIGPIPE);
  sigaddset(&usual, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attr, &usual);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);
  pid_t pid = 0;
  const int rc = options.search_path ? ::posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), environ)
                                     : ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // While the parent held this write end, reading could never reach the end of the output.
  if (options.capture_output) ::close(fds[1]);
  if (rc != 0) {
    if (options.capture_output) ::close(fds[0]);
    return rc;
  }
  if (options.capture_output) {
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    fd_ = fds[0];
  }
  pid_ = pid;
  return 0;
}

ChildStatus ChildProcess::poll() {
  if (pid_ <= 0) return {ChildStatus::Kind::Lost, 0};
  // Drain what the program wrote so far, so it never blocks on a full pipe.
  char buf[4096];
  while (fd_ >= 0) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      output_.append(buf, static_cast<size_t>(n));
      continue;
    }
    // Zero is the end of the output; EAGAIN means nothing is there yet, and the pipe stays open
    // for the next poll.
    if (n == 0) close_pipe();
    else if (errno == EINTR) continue;
    break;
  }
  int status = 0;
  const pid_t done = ::waitpid(pid_, &status, WNOHANG);
  if (done == 0) return {ChildStatus::Kind::Running, 0};
  if (done < 0 && errno == EINTR) return {ChildStatus::Kind::Running, 0};
  // The child is reaped and its pid may be reused, so it must never be signalled again.
  pid_ = -1;
  // Whatever is still in the pipe after the exit.
  while (fd_ >= 0) {
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n > 0) {
      output_.append(buf, static_cast<size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // EAGAIN ends the loop as well: a grandchild may still hold the write end, and waiting for
      // it could take forever.
      close_pipe();
    }
  }
  if (done < 0) return {ChildStatus::Kind::Lost, 0};
  if (!WIFEXITED(status)) return {ChildStatus::Kind::Abnormal, 0};
  return {ChildStatus::Kind::Exited, WEXITSTATUS(status)};
}

}  // namespace lingban
