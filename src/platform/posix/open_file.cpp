/*
 * Opens a file with the desktop's default program by running xdg-open, and watches it for a
 * limited time to catch early failures. An empty result means success or that no failure showed
 * before the deadline.
 */
#include "platform/open_file.h"

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/error_text.h"

namespace lingban {

ErrorText open_with_desktop_app(const std::filesystem::path& file, std::chrono::milliseconds wait) {
  const std::string opener = "xdg-open";
  std::string target = file.string();
  // A path starting with "-" would read as an option of the opener.
  if (!target.empty() && target.front() == '-') target = "./" + target;

  ChildProcess opener_run;
  const int rc = opener_run.start({opener, target}, ChildOptions{.search_path = true, .capture_output = false});
  if (rc != 0) {
    if (rc == ENOENT) return "找不到開啟檔案的程式 xdg-open";
    return "無法啟動 xdg-open：" + error_text(rc);
  }

  const auto deadline = std::chrono::steady_clock::now() + wait;
  // Polling comes before the deadline check, so even a wait of 0 looks at the child once.
  for (;;) {
    const ChildStatus status = opener_run.poll();
    if (status.kind == ChildStatus::Kind::Exited) {
      if (status.code == 0) return {};
      // 127 is the customary exit code for a command that was not found.
      if (status.code == 127) return "找不到開啟檔案的程式 xdg-open";
      return "沒有程式可以開啟 " + file.string() + "（xdg-open 結束碼 " + std::to_string(status.code) + "）";
    }
    if (status.kind == ChildStatus::Kind::Abnormal) return "開啟 " + file.string() + " 的程式意外結束";
    if (status.kind == ChildStatus::Kind::Lost) return {};  // already reaped elsewhere: nothing to report
    if (std::chrono::steady_clock::now() >= deadline) {
      // Without this the destructor of opener_run would send SIGTERM to an opener that is still
      // working.
      opener_run.detach();
      return {};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace lingban
