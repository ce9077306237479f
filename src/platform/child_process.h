// Running another program (an argument vector, never a shell line) next to the window.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lingban {

// Whether `file` is a regular file this user may run (on Windows: one named .exe, .com, .bat or
// .cmd).
bool is_executable_file(const std::filesystem::path& file);

struct ChildOptions {
  // Look the program up in PATH instead of taking args[0] as its path.
  bool search_path = false;
  // Collect standard output through a pipe (standard error goes to the null device); otherwise
  // both are shared with this program.
  bool capture_output = true;
};

// How a started program stands when polled.
struct ChildStatus {
  enum class Kind : unsigned char {
    Running,
    Exited,    // ended normally; `code` is its exit code
    Abnormal,  // ended by a signal (on Windows: with an exception or Ctrl-C status, 0xC…)
    Lost,      // could not be waited for (already reaped elsewhere)
  };
  Kind kind = Kind::Running;
  int code = 0;
};

// One started program. Standard input is the null device. Dropping a running program terminates it.
// On Windows the arguments are joined into one command line quoted as the C runtime splits it
// again, so the program receives them unchanged.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts the program; 0 on success, else the errno of the failure (a number, so that callers
  // can tell a missing program, ENOENT, from other failures; Windows' error codes are turned
  // into the nearest errno). `args` must not be empty.
  [[nodiscard]] int start(const std::vector<std::string>& args, const ChildOptions& options = {});
  // Collects the output written so far and checks, without waiting, whether the program ended;
  // once it has, the rest of its output is collected too.
  ChildStatus poll();
  bool running() const { return pid_ > 0; }
  // Everything the program wrote to its standard output so far.
  const std::string& output() const { return output_; }
  // Asks a running program to end and reaps it in the background.
  void terminate();
  // Leaves a running program alone and reaps it in the background once it ends.
  void detach();

 private:
  void close_pipe();
  // The system's handles: a process id and a pipe descriptor on POSIX, a process HANDLE and a
  // pipe HANDLE on Windows; -1 when there is none.
  std::intptr_t pid_ = -1;
  std::intptr_t fd_ = -1;
  std::string output_;
};

}  // namespace lingban
