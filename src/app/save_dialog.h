// Choosing where to save a file: the system's own save dialog where the system has one in-process
// (Windows, platform/native_save_dialog.h), else the desktop's save dialog (zenity or kdialog,
// started with an argument vector) when one is installed, both watched without blocking the
// window; otherwise a save dialog drawn in the window (folder, file name, overwrite warning). The dialog's state and
// actions need no window (its decisions are app/save_dialog_logic.h); only save_dialog_frame
// draws (save_dialog_view.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/save_dialog_logic.h"
#include "platform/child_process.h"
#include "platform/error_text.h"
#include "platform/native_save_dialog.h"

namespace lingban {

struct App;

// The file the user chose to save to; nothing while no choice was made (still open, cancelled,
// or waiting for an answer in the window). Never an error: the dialogs show their errors.
using ChosenPath = std::optional<std::string>;

struct SaveRequest {
  std::string title;             // dialog title
  std::string filter_name;       // "PNG 圖片", "PDF"
  std::string extension;         // "png", "pdf" (no dot)
  std::string file_name;         // the suggested name, with its extension
  std::filesystem::path folder;  // where the dialog starts
  size_t sheets = 1;             // files the save writes: several are numbered (files_written)
};

// ---- Desktop dialog ---------------------------------------------------------------------------

enum class DesktopDialogKind : uint8_t { Zenity, Kdialog };

struct DesktopDialogTool {
  DesktopDialogKind kind = DesktopDialogKind::Zenity;
  std::filesystem::path program;  // full path of the program
};

// The first of zenity and kdialog found as an executable file in the absolute folders of a PATH
// text.
std::optional<DesktopDialogTool> find_desktop_dialog(std::string_view path_variable);
// The same for this process's PATH.
std::optional<DesktopDialogTool> find_desktop_dialog();

// The argument vector (program first) that asks the tool for a file to save.
std::vector<std::string> desktop_dialog_args(const DesktopDialogTool& tool, const SaveRequest& request);

// A desktop dialog running as a child process, its answer read from its standard output.
class DesktopDialogRun {
 public:
  enum class State : uint8_t { Running, Chosen, Cancelled, Failed };

  DesktopDialogRun() = default;
  DesktopDialogRun(const DesktopDialogRun&) = delete;
  DesktopDialogRun& operator=(const DesktopDialogRun&) = delete;
  // Ends a dialog still open.
  ~DesktopDialogRun();

  // Starts the program; fails with "對話框已經開著" while one runs or without arguments, else
  // with the system's reason.
  [[nodiscard]] ErrorText start(const std::vector<std::string>& args);
  // Checks without waiting. Chosen gives the first line of the answer in `chosen`.
  State poll(std::string& chosen);
  bool running() const { return child_.running(); }
  // Ends the dialog if it is still open.
  void cancel();

 private:
  ChildProcess child_;
};

// ---- In-window dialog ---------------------------------------------------------------------------

struct InWindowSave {
  std::string folder_text;
  std::string name_text;
  bool listed = false;        // `listing` was read
  std::string listed_folder;  // the folder `listing` belongs to
  FolderListing listing;
  std::optional<std::filesystem::path> confirm;  // the chosen file waiting for "取代"
  std::vector<std::filesystem::path> replaced;   // the existing files the question names
  ErrorText error;                               // why the last "存檔" could not save
};

// One save dialog at a time.
class SaveDialog {
 public:
  // Opens the system's dialog when `system_dialog` is set and the system has one, else the
  // desktop dialog when a tool is given and it starts, else the in-window dialog.
  void open(const SaveRequest& request, const std::optional<DesktopDialogTool>& tool, bool system_dialog = false);
  bool active() const { return desktop_running() || in_window_.has_value(); }
  // The system's or the desktop's dialog is open (outside the window).
  bool desktop_running() const { return desktop_.running() || native_.running(); }
  InWindowSave* in_window() { return in_window_ ? &*in_window_ : nullptr; }
  const SaveRequest& request() const { return request_; }
  void close();

  // The system's or the desktop's dialog: the chosen path once it was given (with the
  // extension). A dialog that failed gives way to the in-window one. The desktop dialog asked only about the name it was
  // given: when a file it did not ask about would be replaced (the name had to get its
  // extension, or the sheets are numbered files), the in-window dialog asks the overwrite
  // question first.
  ChosenPath poll_desktop();

  // In-window actions.
  // Reads the folder the folder text names (trimmed; "." when blank) unless it was read already.
  void refresh_listing();
  // A listed file clicked: its name becomes the file name; the question and error are cleared.
  void pick_listed_file(const std::string& name);
  void enter_folder(const std::string& name);
  void go_up();
  // "存檔": the path when it can be written now (the name may carry its folder, see
  // check_save_target); otherwise sets the error, or the overwrite question with the existing
  // files the save would replace (all of a poster's numbered sheets that exist).
  ChosenPath press_save();
  // "取代" after the overwrite question.
  ChosenPath confirm_replace();

 private:
  void open_in_window(const std::filesystem::path& folder, const std::string& name);
  void ask_to_replace(const std::filesystem::path& chosen, std::vector<std::filesystem::path> replaced);
  SaveRequest request_;
  DesktopDialogRun desktop_;
  NativeSaveDialog native_;
  std::optional<InWindowSave> in_window_;
};

// Draws the in-window dialog as a modal card when it is open and polls a desktop dialog; the
// chosen path is returned once.
ChosenPath save_dialog_frame(App& app, SaveDialog& dialog);

}  // namespace lingban
