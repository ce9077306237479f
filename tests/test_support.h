// Helpers shared by the test programs: a private folder per test, whole-file reads and writes,
// running another program (an argument vector, never a shell line) to collect its output, and a
// bounded wait for a call that might block on a named pipe.
// On Windows, run_program goes through the platform layer's ChildProcess and supports only what
// that offers (see there); spawn and environment_without_display exist on POSIX systems only.
#pragma once

#include <gtest/gtest.h>

#include "platform/utf8_path.h"

#ifdef _WIN32
#include <windows.h>

#include <thread>

#include "platform/child_process.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <csignal>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/executable.h"

#ifndef _WIN32
extern char** environ;
#endif

namespace lingban::test {

// A fresh, empty folder for the running test (named for this process and the test), removed
// again when dropped.
// A path from UTF-8 text, and a path's (or its last part's) UTF-8 text. A std::filesystem::path
// made from a plain std::string reads it in the system's narrow code page on Windows, so every
// name that is not ASCII goes through these.
inline std::filesystem::path u8(std::string_view text) { return path_from_utf8(text); }
inline std::string u8_name(const std::filesystem::path& p) { return utf8_of(p.filename()); }

class TempDir {
 public:
  TempDir() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = "lingban_test_" + std::to_string(lingban::process_id());
    if (info) name += std::string("_") + info->test_suite_name() + "_" + info->name();
    for (char& c : name) {
      if (c == '/') c = '_';  // parameterised tests are named "Test/0"
    }
    path_ = std::filesystem::temp_directory_path() / name;
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of an entry of the folder, as UTF-8 text.
  std::string file(const std::string& name) const { return utf8_of(path_ / path_from_utf8(name)); }
  std::string operator/(const std::string& name) const { return file(name); }
  // How many entries the folder holds.
  size_t entries() const {
    return size_t(std::distance(std::filesystem::directory_iterator(path_), std::filesystem::directory_iterator()));
  }

 private:
  std::filesystem::path path_;
};

// The whole file's bytes (empty when it cannot be read).
inline std::string read_file(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the bytes as the whole file; whether that worked.
inline bool write_file(const std::filesystem::path& p, std::string_view bytes) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  return bool(out.flush());
}

struct RunResult {
  std::string out;   // standard output (with standard error when merged)
  int status = -1;   // exit code, or -1 when the program did not end normally or could not start
  double seconds = 0;
};

struct RunOptions {
  enum class Stderr : unsigned char { Inherit, Discard, Merge };
  // Look the program up in PATH instead of taking it as a path.
  bool search_path = false;
  Stderr err = Stderr::Inherit;
  // The folder to run in (empty: this one).
  std::string cwd;
  // Extra environment variables.
  std::vector<std::pair<std::string, std::string>> env;
  // Called in the child just before the program replaces it.
  std::function<void()> in_child;
  // A file to read standard input from (empty: shared with this program).
  std::string stdin_file;
  // Standard output into this file (created or emptied) instead of the returned text.
  std::string out_file;
  // Standard output into a pipe whose reading end is already closed (a reader that went away).
  bool out_broken_pipe = false;
  // Standard error into this file (created or emptied); wins over `err`.
  std::string err_file;
};

#ifdef _WIN32
// Sets an environment variable (nullptr: removes it) for this process and the programs it starts.
inline void set_environment(const char* name, const char* value) {
  auto wide = [](const char* text) {
    const int n = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring w(size_t(n > 0 ? n : 1), L'\0');
    if (n > 0) ::MultiByteToWideChar(CP_UTF8, 0, text, -1, w.data(), n);
    w.resize(w.size() - 1);
    return w;
  };
  const std::wstring n = wide(name);
  if (value) {
    const std::wstring v = wide(value);
    ::SetEnvironmentVariableW(n.c_str(), v.c_str());
    if (!v.empty()) ::_wputenv_s(n.c_str(), v.c_str());  // the C library's copy (it cannot hold "")
  } else {
    ::SetEnvironmentVariableW(n.c_str(), nullptr);
    ::_wputenv_s(n.c_str(), L"");
  }
}

// Runs `exe` with the arguments through ChildProcess, waits for it and collects its standard
// output. Supported options: search_path and env (set in this process while the program starts);
// standard error is not collected. The others fail the test.
inline RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                             const RunOptions& options = {}) {
  if (!options.cwd.empty() || options.in_child || !options.stdin_file.empty()) {
    ADD_FAILURE() << "run_program: cwd, in_child and stdin_file are not supported on Windows";
    return {};
  }
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const auto& [k, v] : options.env) {
    const char* old = std::getenv(k.c_str());
    saved.emplace_back(k, old ? std::optional<std::string>(old) : std::nullopt);
    set_environment(k.c_str(), v.c_str());
  }
  std::vector<std::string> argv{exe};
  argv.insert(argv.end(), args.begin(), args.end());
  lingban::ChildProcess child;
  lingban::ChildOptions child_options;
  child_options.search_path = options.search_path;
  const int started = child.start(argv, child_options);
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
    set_environment(it->first.c_str(), it->second ? it->second->c_str() : nullptr);
  }
  RunResult r;
  if (started != 0) return r;
  lingban::ChildStatus status;
  while ((status = child.poll()).kind == lingban::ChildStatus::Kind::Running) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  r.out = child.output();
  r.status = status.kind == lingban::ChildStatus::Kind::Exited ? status.code : -1;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}
#else
// Runs `exe` with the arguments, waits for it and collects its standard output.
inline RunResult run_program(const std::string& exe, const std::vector<std::string>& args,
                             const RunOptions& options = {}) {
  const auto start = std::chrono::steady_clock::now();
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return {};
  }
  if (pid == 0) {
    dup2(fds[1], 1);
    close(fds[0]);
    close(fds[1]);
    if (options.err == RunOptions::Stderr::Discard) {
      const int null = open("/dev/null", O_WRONLY);
      if (null >= 0) dup2(null, 2);
    } else if (options.err == RunOptions::Stderr::Merge) {
      dup2(1, 2);
    }
    if (!options.out_file.empty()) {
      const int out = open(options.out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0) _exit(126);
      dup2(out, 1);
    } else if (options.out_broken_pipe) {
      int gone[2];
      if (pipe(gone) != 0) _exit(126);
      close(gone[0]);
      dup2(gone[1], 1);
    }
    if (!options.err_file.empty()) {
      const int err = open(options.err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (err < 0) _exit(126);
      dup2(err, 2);
    }
    if (!options.stdin_file.empty()) {
      const int in = open(options.stdin_file.c_str(), O_RDONLY);
      if (in < 0) _exit(126);
      dup2(in, 0);
    }
    if (!options.cwd.empty() && chdir(options.cwd.c_str()) != 0) _exit(126);
    for (const auto& [k, v] : options.env) setenv(k.c_str(), v.c_str(), 1);
    if (options.in_child) options.in_child();
    std::string program = exe;
    std::vector<std::string> copy = args;
    std::vector<char*> argv{program.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (options.search_path) {
      execvp(program.c_str(), argv.data());
    } else {
      execv(program.c_str(), argv.data());
    }
    _exit(127);
  }
  close(fds[1]);
  RunResult r;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(fds[0], buf, sizeof buf);
    if (n > 0) {
      r.out.append(buf, size_t(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;
    }
  }
  close(fds[0]);
  int wstatus = 0;
  pid_t waited = 0;
  while ((waited = waitpid(pid, &wstatus, 0)) < 0 && errno == EINTR) {
  }
  r.status = waited == pid && WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return r;
}

// This process's environment for a program that must not reach a display of its own: without
// the display variables, and without leak checking (Mesa's driver leaves allocations behind when
// it is unloaded at exit; that is not ours). `extra` entries ("NAME=value") are added at the end.
inline std::vector<std::string> environment_without_display(const std::vector<std::string>& extra = {}) {
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    const std::string v(*e);
    if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("ASAN_OPTIONS=", 0) == 0) continue;
    env.push_back(v);
  }
  env.push_back("ASAN_OPTIONS=detect_leaks=0");
  for (const std::string& x : extra) env.push_back(x);
  return env;
}

// Starts a program (a path, not looked up) with exactly the environment `env` and returns at
// once: its process id, or -1. Standard output goes to `out_fd` when given, else to /dev/null;
// standard error to the file `err_file` (created or emptied); `keep_fd` stays open in the child.
inline pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, int out_fd = -1,
                   const std::string& err_file = "/dev/null", int keep_fd = -1) {
  std::vector<char*> a, e;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  for (const auto& s : env) e.push_back(const_cast<char*>(s.c_str()));
  e.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  if (out_fd >= 0) {
    posix_spawn_file_actions_adddup2(&fa, out_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  }
  posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (keep_fd >= 0) posix_spawn_file_actions_adddup2(&fa, keep_fd, keep_fd);  // clears close-on-exec
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, a[0], &fa, nullptr, a.data(), e.data());
  posix_spawn_file_actions_destroy(&fa);
  return rc == 0 ? pid : -1;
}

// Runs `call` on a thread of its own and waits up to `bound` for it to return; whether it did.
// A call still running then is taken to be stuck on one of the named pipes `fifos` (made by the
// test with mkfifo in its own folder), waiting to open it or to read or write it as a program
// that takes a pipe for a file does: each is opened at both ends, emptied and closed again until
// the call returns, so that a failing test ends instead of hanging (a waiting reader then sees
// the end, a waiting writer a broken pipe; SIGPIPE is ignored from then on).
inline bool returns_within(std::chrono::seconds bound, const std::vector<std::filesystem::path>& fifos,
                           std::function<void()> call) {
  std::mutex m;
  std::condition_variable cv;
  bool done = false;
  std::thread worker([&] {
    call();
    std::lock_guard<std::mutex> lock(m);
    done = true;
    cv.notify_all();
  });
  std::unique_lock<std::mutex> lock(m);
  const bool in_time = cv.wait_for(lock, bound, [&] { return done; });
  const auto given_up = std::chrono::steady_clock::now();
  if (!done) std::signal(SIGPIPE, SIG_IGN);
  while (!done) {
    lock.unlock();
    for (const std::filesystem::path& fifo : fifos) {
      const int fd = open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      char buf[4096];
      while (read(fd, buf, sizeof buf) > 0) {
      }
      close(fd);
    }
    lock.lock();
    cv.wait_for(lock, std::chrono::milliseconds(100), [&] { return done; });
    if (!done && std::chrono::steady_clock::now() > given_up + bound) {
      std::fprintf(stderr, "returns_within: the call is still running after twice the bound; ending the test program\n");
      std::abort();
    }
  }
  lock.unlock();
  worker.join();
  return in_time;
}
#endif

// Sets an environment variable for one scope (nullptr: unsets it) and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    set(value);
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() { set(old_ ? old_->c_str() : nullptr); }

 private:
  void set(const char* value) {
#ifdef _WIN32
    set_environment(name_, value);
#else
    if (value) {
      setenv(name_, value, 1);
    } else {
      unsetenv(name_);
    }
#endif
  }
  const char* name_;
  std::optional<std::string> old_;
};

}  // namespace lingban::test
