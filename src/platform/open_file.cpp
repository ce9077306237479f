/*
 * Launches the desktop's opener as a child process and turns its exit status into an error text.
 * The child is polled only until a deadline; one that outlives it is passed to a detached thread,
 * so the caller can go on while the child is still reaped.
 */
#include "platform/open_file.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/error_text.h"

extern char** environ;

namespace lingban {

namespace {

// Blocks in waitpid on its own thread until the child ends, so no zombie is left; a wait
// interrupted by a signal is retried.
void reap_in_background(pid_t pid) {
  std::thread([pid] {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace

std::optional<std::string> open_with_desktop_app(const std::filesystem::path& file, std::chrono::milliseconds wait) {
  const std::string opener = "xdg-open";
  std::string target = file.string();
  // A path starting with "-" would read as an option of the opener.
  if (!target.empty() && target.front() == '-') target = "./" + target;
  std::vector<char*> argv = {const_cast<char*>(opener.c_str()), const_cast<char*>(target.c_str()), nullptr};

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  const int rc = ::posix_spawnp(&pid, opener.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number instead of setting errno, so rc is what error_text gets.
  if (rc != 0) {
    if (rc == ENOENT) return "找不到開啟檔案的程式 xdg-open";
    return "無法啟動 xdg-open：" + error_text(rc);
  }

  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return std::nullopt;
      // Where a failed exec is not reported through rc, the child exits with 127 instead.
      if (WIFEXITED(status) && WEXITSTATUS(status) == 127) return "找不到開啟檔案的程式 xdg-open";
      if (WIFEXITED(status)) {
        return "沒有程式可以開啟 " + file.string() + "（xdg-open 結束碼 " + std::to_string(WEXITSTATUS(status)) + "）";
      }
      return "開啟 " + file.string() + " 的程式意外結束";
    }
    if (done < 0 && errno != EINTR) return std::nullopt;  // already reaped elsewhere: nothing to report
    // Tested after waitpid, so even a zero wait polls the child once.
    if (std::chrono::steady_clock::now() >= deadline) {
      reap_in_background(pid);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace lingban
