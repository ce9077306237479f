// The save dialog without a window: the desktop's own dialog watched as a child process, and the
// in-window dialog's state and actions (its drawing is save_dialog_view.cpp).
//
// Index of this file:
//   Desktop dialog finding zenity or kdialog, its arguments, running and polling it
//   In-window      the dialog's state and actions
#include "app/save_dialog.h"

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/error_text.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

// Trims Unicode white space from both ends of a UTF-8 text.
std::string trim_text(std::string_view text) { return std::string(trim_unicode_space(text)); }

// A change of folder or name drops the overwrite question and the error line.
void clear_messages(InWindowSave& st) {
  st.confirm.reset();
  st.replaced.clear();
  st.error.clear();
}

}  // namespace

// ---- Desktop dialog -----------------------------------------------------------------------------

std::optional<DesktopDialogTool> find_desktop_dialog(std::string_view path_variable) {
  // Zenity comes first, so kdialog is used only when no zenity is found on the path.
  const struct {
    DesktopDialogKind kind;
    const char* name;
  } tools[] = {{DesktopDialogKind::Zenity, "zenity"}, {DesktopDialogKind::Kdialog, "kdialog"}};
  for (const auto& tool : tools) {
    if (std::optional<std::filesystem::path> program = find_in_search_path(path_variable, tool.name)) {
      return DesktopDialogTool{tool.kind, std::move(*program)};
    }
  }
  return std::nullopt;
}

std::optional<DesktopDialogTool> find_desktop_dialog() {
  const std::optional<std::string> path = environment_variable("PATH");
  // An unset PATH is searched as an empty text. The view points into `path`, which lives until the
  // call has returned.
  return find_desktop_dialog(path ? std::string_view(*path) : std::string_view());
}

std::vector<std::string> desktop_dialog_args(const DesktopDialogTool& tool, const SaveRequest& request) {
  // The suggested name is UTF-8, hence u8path. With folder "/home/u", name "a.png" and extension
  // "png", the dialog starts at "/home/u/a.png" and filters on "*.png"; kdialog wants the pattern
  // before the label, zenity the label before the pattern.
  const std::string start = (request.folder / std::filesystem::u8path(request.file_name)).string();
  const std::string pattern = "*." + request.extension;
  if (tool.kind == DesktopDialogKind::Kdialog) {
    return {tool.program.string(), "--title", request.title, "--getsavefilename", start,
            pattern + "|" + request.filter_name};
  }
  // Each element reaches the program as one argument, so spaces in a title or folder need no
  // quoting.
  return {tool.program.string(),
          "--file-selection",
          "--save",
          "--confirm-overwrite",
          "--title=" + request.title,
          "--filename=" + start,
          "--file-filter=" + request.filter_name + " | " + pattern};
}

DesktopDialogRun::~DesktopDialogRun() { cancel(); }

void DesktopDialogRun::cancel() { child_.terminate(); }

ErrorText DesktopDialogRun::start(const std::vector<std::string>& args) {
  if (child_.running() || args.empty()) return "對話框已經開著";
  if (const int err = child_.start(args); err != 0) return error_text(err);
  return {};
}

DesktopDialogRun::State DesktopDialogRun::poll(std::string& chosen) {
  // Without a child there is no answer to read, so this reports Failed; callers check running()
  // first. Exit status 1 means the user cancelled in both tools, while another non-zero status, or
  // an end that was not a normal exit, counts as Failed.
  if (!child_.running()) return State::Failed;
  const ChildStatus status = child_.poll();
  if (status.kind == ChildStatus::Kind::Running) return State::Running;
  if (status.kind != ChildStatus::Kind::Exited) return State::Failed;
  if (status.code == 1) return State::Cancelled;
  if (status.code != 0) return State::Failed;
  const std::string& output = child_.output();
  // Without a line end, find gives npos and substr takes the whole output. An empty answer after
  // status 0 counts as Cancelled, so Chosen always comes with a non-empty path.
  const size_t eol = output.find('\n');
  chosen = output.substr(0, eol);
  if (!chosen.empty() && chosen.back() == '\r') chosen.pop_back();
  return chosen.empty() ? State::Cancelled : State::Chosen;
}

// ---- In-window dialog -------------------------------------------------------------------------

void SaveDialog::open(const SaveRequest& request, const std::optional<DesktopDialogTool>& tool, bool system_dialog) {
  // Closing first keeps to one dialog at a time. The request is stored because the extension, the
  // sheet count and the fallback folder and name are needed again when an answer arrives in a
  // later frame.
  close();
  request_ = request;
  if (system_dialog && native_save_dialog_available()) {
    // u8string() holds char8_t characters, which do not convert to std::string by themselves, so
    // they are copied one by one.
    const std::u8string folder = request.folder.u8string();
    const NativeSaveRequest native{request.title, request.filter_name, request.extension, request.file_name,
                                   std::string(folder.begin(), folder.end())};
    // An empty error text means the dialog started. A failed start falls through to the next kind
    // of dialog, ending at the in-window one, which needs no other program.
    if (native_.start(native).empty()) return;
  }
  if (tool && desktop_.start(desktop_dialog_args(*tool, request)).empty()) return;
  open_in_window(request.folder, request.file_name);
}

void SaveDialog::open_in_window(const std::filesystem::path& folder, const std::string& name) {
  // Builds a fresh state: no listing read, no question and no error. Anything put into the
  // dialog's state must therefore be set after this call.
  in_window_.emplace();
  in_window_->folder_text = folder.string();
  in_window_->name_text = name;
}

void SaveDialog::close() {
  // This also destroys the InWindowSave, so a pointer got from in_window() is dangling afterwards
  // and must be fetched again.
  desktop_.cancel();
  native_.cancel();
  in_window_.reset();
}

// Called once per frame while an outside dialog runs. The two switches share their outcomes:
// Running and Cancelled give nothing, Failed opens the in-window dialog with the stored request,
// and Chosen leaves the switch for the extension and overwrite checks below.
ChosenPath SaveDialog::poll_desktop() {
  std::string chosen;
  if (native_.running()) {
    switch (native_.poll(chosen)) {
      case NativeSaveDialog::State::Running:
      case NativeSaveDialog::State::Cancelled:
        return std::nullopt;
      case NativeSaveDialog::State::Failed:
        open_in_window(request_.folder, request_.file_name);
        return std::nullopt;
      case NativeSaveDialog::State::Chosen:
        break;
    }
  } else {
    if (!desktop_.running()) return std::nullopt;
    switch (desktop_.poll(chosen)) {
      case DesktopDialogRun::State::Running:
        return std::nullopt;
      case DesktopDialogRun::State::Cancelled:
        return std::nullopt;
      case DesktopDialogRun::State::Failed:
        open_in_window(request_.folder, request_.file_name);
        return std::nullopt;
      case DesktopDialogRun::State::Chosen:
        break;
    }
  }
  const std::string path = with_extension(chosen, request_.extension);
  // The dialog asked only about the one name it answered with.
  const bool asked = request_.sheets <= 1 && path == chosen;
  // With the answer "a" and extension "png" the path is "a.png", a name the dialog never asked
  // about, so an existing "a.png" brings up the question. With 3 sheets the files looked up are
  // "a_1.png" to "a_3.png", not "a.png".
  std::vector<std::filesystem::path> replaced = existing_files(files_written(path, request_.sheets));
  if (!asked && !replaced.empty()) {
    ask_to_replace(path, std::move(replaced));
    return std::nullopt;
  }
  return path;
}

void SaveDialog::ask_to_replace(const std::filesystem::path& chosen, std::vector<std::filesystem::path> replaced) {
  // Opening replaces the whole state, so the question is filled in only afterwards. `confirm`
  // keeps the unnumbered path that confirm_replace will return.
  open_in_window(chosen.parent_path(), chosen.filename().string());
  in_window_->confirm = chosen;
  in_window_->replaced = std::move(replaced);
}

void SaveDialog::refresh_listing() {
  if (!in_window_) return;
  InWindowSave& st = *in_window_;
  const std::string trimmed = trim_text(st.folder_text);
  // The view calls this in every frame, so the disk is read only when the trimmed text differs
  // from the last one read. Changes made on disk meanwhile do not show until then.
  if (st.listed && st.listed_folder == trimmed) return;
  st.listed = true;
  st.listed_folder = trimmed;
  st.listing = list_save_folder(trimmed.empty() ? "." : trimmed, request_.extension);
}

void SaveDialog::pick_listed_file(const std::string& name) {
  if (!in_window_) return;
  in_window_->name_text = name;
  clear_messages(*in_window_);
}

void SaveDialog::enter_folder(const std::string& name) {
  if (!in_window_) return;
  // Only the text changes here; the next refresh_listing sees the difference and reads the new
  // folder.
  in_window_->folder_text = (std::filesystem::path(in_window_->folder_text) / name).string();
  clear_messages(*in_window_);
}

void SaveDialog::go_up() {
  if (!in_window_) return;
  std::filesystem::path p = std::filesystem::path(trim_text(in_window_->folder_text)).lexically_normal();
  // A trailing "/" must go first, because parent_path of "/home/u/" is "/home/u" and the button
  // would seem to do nothing. Stripped to "/home/u", it gives "/home". The root "/" skips this
  // block and stays as it is.
  if (p.has_filename() || p.string().size() > 1) {
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    p = std::filesystem::path(s).parent_path();
  }
  if (p.empty()) p = "/";
  in_window_->folder_text = p.string();
  clear_messages(*in_window_);
}

ChosenPath SaveDialog::press_save() {
  if (!in_window_) return std::nullopt;
  const SaveTarget t =
      check_save_target(in_window_->folder_text, in_window_->name_text, request_.extension, request_.sheets);
  // Old messages go before the new result is stored, so an earlier question cannot stand beside a
  // new error.
  clear_messages(*in_window_);
  in_window_->error = t.error;
  if (!t.error.empty()) return std::nullopt;
  if (t.exists) {
    // Setting `confirm` makes the view show the replace buttons, and the save then goes on through
    // confirm_replace.
    in_window_->confirm = t.path;
    in_window_->replaced = t.existing;
    return std::nullopt;
  }
  const std::string path = t.path.string();
  close();
  return path;
}

ChosenPath SaveDialog::confirm_replace() {
  if (!in_window_ || !in_window_->confirm) return std::nullopt;
  // The path must be copied before close(), which destroys the state holding it. It is the path
  // the question was asked about, extension included, not whatever the text boxes hold.
  const std::string path = in_window_->confirm->string();
  close();
  return path;
}

}  // namespace lingban
