// Running another program (an argument vector, never a shell line) next to the window.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace lingban {

// Whether `file` is a regular file this user may run.
bool is_executable_file(const std::filesystem::path& file);

struct ChildOptions {
  // Look the program up in PATH instead of taking args[0] as its path.
  bool search_path = false;
  // Collect standard output through a pipe (standard error goes to /dev/null); otherwise both
  // are shared with this program.
  bool capture_output = true;
};

// How a started program stands when polled.
struct ChildStatus {
  enum class Kind : unsigned char {
    Running,
    Exited,    // ended normally; `code` is its exit code
    Abnormal,  // ended by a signal
    Lost,      // could not be waited for (already reaped elsewhere)
  };
  Kind kind = Kind::Running;
  int code = 0;
};

// One started program. Standard input is /dev/null. Dropping a running program terminates it.
class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess();

  // Starts the program; 0 on success, else the errno of the failure (a number, so that callers
  // can tell a missing program, ENOENT, from other failures). `args` must not be empty.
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
  int pid_ = -1;
  int fd_ = -1;
  std::string output_;
};

}  // namespace lingban
