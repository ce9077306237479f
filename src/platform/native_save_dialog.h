// The system's own save dialog, where the system has one the program calls in its own process:
// on Windows the common item dialog (IFileSaveDialog) with the file type's filter, the suggested
// name and the starting folder. It runs on a thread of its own, owned by the program's active
// window, so the window keeps drawing while the dialog is open; the window polls for the answer.
// Elsewhere there is none: native_save_dialog_available() is false and start() fails, and the
// window uses the desktop's dialog program or its own dialog instead.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/error_text.h"

namespace lingban {

struct NativeSaveRequest {
  std::string title;        // the dialog's title
  std::string filter_name;  // the file type's name, "PNG 圖片"
  std::string extension;    // "png" (no dot): the filter *.png, and added to a name without it
  std::string file_name;    // the suggested name
  std::string folder;       // where the dialog starts (UTF-8); empty or missing: the system's choice
};

// Whether this system has the dialog (Windows: yes; elsewhere: no).
bool native_save_dialog_available();

// One dialog at a time per object.
class NativeSaveDialog {
 public:
  enum class State : uint8_t { Running, Chosen, Cancelled, Failed };

  NativeSaveDialog();
  NativeSaveDialog(const NativeSaveDialog&) = delete;
  NativeSaveDialog& operator=(const NativeSaveDialog&) = delete;
  // Closes a dialog still open.
  ~NativeSaveDialog();

  // Opens the dialog. Fails with "這個系統沒有內建的存檔對話框" where there is none, with
  // "對話框已經開著" while one is open, and with the system's reason when the thread cannot start.
  [[nodiscard]] ErrorText start(const NativeSaveRequest& request);
  // Checks without waiting. Chosen gives the full path of the chosen file (UTF-8, with the
  // extension; the dialog has already asked whether to replace it) in `chosen`. Failed: the
  // dialog could not be shown. After a state other than Running the dialog is no longer running.
  State poll(std::string& chosen);
  bool running() const;
  // Closes a dialog still open (as if cancelled) and waits until it is gone.
  void cancel();

 private:
  struct Run;
  std::unique_ptr<Run> run_;
};

}  // namespace lingban
