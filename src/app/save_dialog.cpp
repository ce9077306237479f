// The save dialog: the desktop's own dialog watched as a child process, the in-window dialog's
// state and actions, and the in-window dialog drawn as a modal card.
//
// Index of this file:
//   Names          the extension rule
//   Desktop dialog finding zenity or kdialog, its arguments, running and polling it
//   In-window      folder listing, the target check, the dialog's state and actions
//   Drawing        the card, step by step (title, folder row, listing, name row, messages, buttons)
#include "app/save_dialog.h"

#include <GLFW/glfw3.h>
#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>

#include "app/app.h"
#include "app/overlay.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"
#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/error_text.h"
#include "platform/folder_list.h"
#include "settings/text_syntax.h"

namespace lingban {

// ---- Names --------------------------------------------------------------------------------------

namespace {

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_ignoring_case(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  const std::string_view end = text.substr(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (lower_ascii(end[i]) != lower_ascii(tail[i])) return false;
  }
  return true;
}

// Trims Unicode white space from both ends of a UTF-8 text.
std::string trim_text(std::string_view text) {
  return std::string(trim_unicode_space(text));
}

// ".png" from "png" (appended rather than concatenated: GCC 12 warns falsely on "." + string).
std::string dotted_extension(std::string_view extension) {
  std::string dotted(1, '.');
  dotted.append(extension);
  return dotted;
}

}  // namespace

std::string with_extension(std::string_view path, std::string_view extension) {
  const std::string dotted = dotted_extension(extension);
  if (ends_with_ignoring_case(path, dotted)) return std::string(path);
  return std::string(path) + dotted;
}

// ---- Desktop dialog -----------------------------------------------------------------------------

std::optional<DesktopDialogTool> find_desktop_dialog(std::string_view path_variable) {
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
  return find_desktop_dialog(path ? std::string_view(*path) : std::string_view());
}

std::vector<std::string> desktop_dialog_args(const DesktopDialogTool& tool, const SaveRequest& request) {
  const std::string start = (request.folder / std::filesystem::u8path(request.file_name)).string();
  const std::string pattern = "*." + request.extension;
  if (tool.kind == DesktopDialogKind::Kdialog) {
    return {tool.program.string(), "--title", request.title, "--getsavefilename", start,
            pattern + "|" + request.filter_name};
  }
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
  if (!child_.running()) return State::Failed;
  const ChildStatus status = child_.poll();
  if (status.kind == ChildStatus::Kind::Running) return State::Running;
  if (status.kind != ChildStatus::Kind::Exited) return State::Failed;
  if (status.code == 1) return State::Cancelled;
  if (status.code != 0) return State::Failed;
  const std::string& output = child_.output();
  const size_t eol = output.find('\n');
  chosen = output.substr(0, eol);
  if (!chosen.empty() && chosen.back() == '\r') chosen.pop_back();
  return chosen.empty() ? State::Cancelled : State::Chosen;
}

// ---- In-window dialog -------------------------------------------------------------------------

FolderListing list_save_folder(const std::filesystem::path& folder, std::string_view extension) {
  FolderEntries entries = list_folder(folder);
  FolderListing out;
  out.folders = std::move(entries.folders);
  out.error = std::move(entries.error);
  const std::string dotted = dotted_extension(extension);
  for (std::string& name : entries.files) {
    if (ends_with_ignoring_case(name, dotted)) out.files.push_back(std::move(name));
  }
  return out;
}

SaveTarget check_save_target(std::string_view folder_text, std::string_view name_text, std::string_view extension) {
  SaveTarget out;
  const std::string name = trim_text(name_text);
  const std::string folder = trim_text(folder_text);
  if (name.empty()) {
    out.error = "請輸入檔名";
    return out;
  }
  if (name.find('/') != std::string::npos || name.find('\0') != std::string::npos) {
    out.error = "檔名不能有「/」";
    return out;
  }
  if (name == "." || name == "..") {
    out.error = "檔名不能是「" + name + "」";
    return out;
  }
  const std::filesystem::path dir(folder.empty() ? std::string(".") : folder);
  if (path_kind(dir) != PathKind::Folder) {
    out.error = "找不到資料夾「" + folder + "」";
    return out;
  }
  out.path = dir / with_extension(name, extension);
  const PathKind kind = path_kind(out.path);
  if (kind == PathKind::Folder) {
    out.error = "「" + out.path.filename().string() + "」是資料夾";
    return out;
  }
  out.exists = kind != PathKind::Missing;
  return out;
}

void SaveDialog::open(const SaveRequest& request, const std::optional<DesktopDialogTool>& tool) {
  close();
  request_ = request;
  if (tool && desktop_.start(desktop_dialog_args(*tool, request)).empty()) return;
  open_in_window(request.folder, request.file_name);
}

void SaveDialog::open_in_window(const std::filesystem::path& folder, const std::string& name) {
  in_window_.emplace();
  in_window_->folder_text = folder.string();
  in_window_->name_text = name;
}

void SaveDialog::close() {
  desktop_.cancel();
  in_window_.reset();
}

ChosenPath SaveDialog::poll_desktop() {
  if (!desktop_.running()) return std::nullopt;
  std::string chosen;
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
  const std::string path = with_extension(chosen, request_.extension);
  if (path != chosen && path_kind(path) != PathKind::Missing) {
    // The dialog asked about the name without its extension; ask about the real one here.
    const std::filesystem::path p(path);
    open_in_window(p.parent_path(), p.filename().string());
    in_window_->confirm = p;
    return std::nullopt;
  }
  return path;
}

void SaveDialog::refresh_listing() {
  if (!in_window_) return;
  InWindowSave& st = *in_window_;
  const std::string trimmed = trim_text(st.folder_text);
  if (st.listed && st.listed_folder == trimmed) return;
  st.listed = true;
  st.listed_folder = trimmed;
  st.listing = list_save_folder(trimmed.empty() ? "." : trimmed, request_.extension);
}

void SaveDialog::pick_listed_file(const std::string& name) {
  if (!in_window_) return;
  in_window_->name_text = name;
  in_window_->confirm.reset();
  in_window_->error.clear();
}

void SaveDialog::enter_folder(const std::string& name) {
  if (!in_window_) return;
  in_window_->folder_text = (std::filesystem::path(in_window_->folder_text) / name).string();
  in_window_->confirm.reset();
  in_window_->error.clear();
}

void SaveDialog::go_up() {
  if (!in_window_) return;
  std::filesystem::path p = std::filesystem::path(trim_text(in_window_->folder_text)).lexically_normal();
  if (p.has_filename() || p.string().size() > 1) {
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    p = std::filesystem::path(s).parent_path();
  }
  if (p.empty()) p = "/";
  in_window_->folder_text = p.string();
  in_window_->confirm.reset();
  in_window_->error.clear();
}

ChosenPath SaveDialog::press_save() {
  if (!in_window_) return std::nullopt;
  const SaveTarget t = check_save_target(in_window_->folder_text, in_window_->name_text, request_.extension);
  in_window_->error = t.error;
  in_window_->confirm.reset();
  if (!t.error.empty()) return std::nullopt;
  if (t.exists) {
    in_window_->confirm = t.path;
    return std::nullopt;
  }
  const std::string path = t.path.string();
  close();
  return path;
}

ChosenPath SaveDialog::confirm_replace() {
  if (!in_window_ || !in_window_->confirm) return std::nullopt;
  const std::string path = in_window_->confirm->string();
  close();
  return path;
}

// ---- Drawing ------------------------------------------------------------------------------------

namespace {

constexpr ImU32 COLOUR_ERROR = rgb(224, 96, 96);

void gold_button_colours() {
  ImGui::PushStyleColor(ImGuiCol_Button, COLOUR_GOLD);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, rgb(232, 190, 104));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, rgb(190, 146, 60));
  ImGui::PushStyleColor(ImGuiCol_Text, rgb(20, 20, 24));
}

void dialog_title(UiFonts* ui, const SaveRequest& req) {
  if (ui) ImGui::PushFont(ui->at(TEXT_HEADING));
  widget::coloured_text(ui, COLOUR_GOLD, req.title);
  if (ui) ImGui::PopFont();
}

// "資料夾", the folder text and "上一層".
void folder_row(UiFonts* ui, SaveDialog& dialog, InWindowSave& st) {
  ImGui::AlignTextToFramePadding();
  widget::text(ui, "資料夾");
  ImGui::SameLine();
  const float up_w = ImGui::CalcTextSize("上一層").x + 2 * ImGui::GetStyle().FramePadding.x;
  ImGui::SetNextItemWidth(ImGui::GetContentRegionAvail().x - up_w - ImGui::GetStyle().ItemSpacing.x);
  if (widget::input_text(ui, "##save_folder", &st.folder_text)) st.confirm.reset();
  ImGui::SameLine();
  if (widget::button(ui, "上一層")) dialog.go_up();
}

// The folder's contents: sub-folders to enter, files of the same kind to pick a name from.
void listing_box(UiFonts* ui, SaveDialog& dialog, const InWindowSave& st) {
  ImGui::BeginChild("##save_listing", ImVec2(0, pt(220)), true);
  std::optional<std::string> enter;
  if (!st.listing.error.empty()) widget::coloured_text(ui, COLOUR_ERROR, st.listing.error, true);
  for (const std::string& f : st.listing.folders) {
    const std::string label = f + "/";
    if (widget::selectable(ui, label.c_str(), false, ImGuiSelectableFlags_AllowDoubleClick)) enter = f;
  }
  ImGui::PushStyleColor(ImGuiCol_Text, COLOUR_GRAY_TEXT);
  for (const std::string& f : st.listing.files) {
    if (widget::selectable(ui, f.c_str(), f == st.name_text)) dialog.pick_listed_file(f);
  }
  ImGui::PopStyleColor();
  ImGui::EndChild();
  if (enter) dialog.enter_folder(*enter);
}

// "檔名" and the name box; true when Enter was pressed in it.
bool name_row(UiFonts* ui, InWindowSave& st) {
  ImGui::AlignTextToFramePadding();
  widget::text(ui, "檔名");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(-1);
  if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
  const bool enter_pressed = widget::input_text(ui, "##save_name", &st.name_text, ImGuiInputTextFlags_EnterReturnsTrue);
  if (ImGui::IsItemEdited()) {
    st.confirm.reset();
    st.error.clear();
  }
  return enter_pressed;
}

// The overwrite question with "取代" / "不要取代", or "存檔" / "取消".
ChosenPath dialog_buttons(UiFonts* ui, SaveDialog& dialog, InWindowSave& st, bool enter_pressed, bool& cancel) {
  if (st.confirm) {
    const std::string question = "「" + st.confirm->filename().string() + "」已經存在，要取代它嗎？";
    widget::coloured_text(ui, rgb(255, 170, 150), question, true);
    gold_button_colours();
    const bool replace = widget::button(ui, "取代");
    ImGui::PopStyleColor(4);
    ImGui::SameLine();
    if (widget::button(ui, "不要取代")) st.confirm.reset();
    return replace ? dialog.confirm_replace() : std::nullopt;
  }
  gold_button_colours();
  const bool save = widget::button(ui, "存檔", ImVec2(pt(90), 0));
  ImGui::PopStyleColor(4);
  ImGui::SameLine();
  if (widget::button(ui, "取消")) cancel = true;
  return (save || enter_pressed) ? dialog.press_save() : std::nullopt;
}

ChosenPath draw_in_window(App& app, SaveDialog& dialog) {
  InWindowSave& st = *dialog.in_window();
  UiFonts* ui = app.ui;
  bool cancel = false;

  const float s = ui_scale();
  const ImGuiViewport* vp = ImGui::GetMainViewport();
  const CardSize card = save_dialog_card(vp->Size.x / s);
  if (begin_modal_card({"##save_dialog", card.w, card.h, 16}) && app.shell) app.shell->request_repaint();

  dialog_title(ui, dialog.request());
  dialog.refresh_listing();
  folder_row(ui, dialog, st);
  listing_box(ui, dialog, st);
  const bool enter_pressed = name_row(ui, st);
  if (!st.error.empty()) widget::coloured_text(ui, COLOUR_ERROR, st.error, true);
  ChosenPath result = dialog_buttons(ui, dialog, st, enter_pressed, cancel);

  if (ImGui::IsKeyPressed(GLFW_KEY_ESCAPE, false)) cancel = true;
  end_modal_card();
  if (cancel) dialog.close();
  return result;
}

}  // namespace

ChosenPath save_dialog_frame(App& app, SaveDialog& dialog) {
  if (dialog.desktop_running()) {
    ChosenPath chosen = dialog.poll_desktop();
    // Watch the dialog without blocking: look again shortly.
    if (dialog.active() && app.shell) app.shell->request_repaint_after(0.1);
    if (chosen) return chosen;
  }
  if (dialog.in_window()) return draw_in_window(app, dialog);
  return std::nullopt;
}

}  // namespace lingban
