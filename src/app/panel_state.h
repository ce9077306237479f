// What the settings panel keeps in the App besides the settings: the save dialog and the export
// it is for, the print-shop choices of the PDF outputs, the background export thread, and the
// services the panel's buttons reach (folders and openers), which tests replace.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "app/save_dialog.h"
#include "export/export_job.h"

namespace lingban {

// The thread of the running export job. A new job waits for the previous thread to end (it
// already sent its message); the window waits for a running job when it closes, so no file is
// left half-written.
class ExportThread {
 public:
  ExportThread() = default;
  ExportThread(const ExportThread&) = delete;
  ExportThread& operator=(const ExportThread&) = delete;
  ~ExportThread() { join(); }
  // Starts the work on a new thread; failing to start a thread stops the program.
  void run(std::function<void()> work);
  void join() {
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::thread thread_;
};

// Choices of the PDF outputs ("存成 PDF…" and "列印") for a print shop. They belong to the running
// window only: the settings file never holds them.
struct PdfChoices {
  bool vector = false;    // "向量 PDF（放大不模糊）"
  bool one_page = false;  // "整張一頁（給輸出店）", poster only
};

struct PanelState {
  // The save dialog and the export kind it was opened for.
  SaveDialog save_dialog;
  std::optional<ExportKind> save_kind;
  // Folder the last chosen file was in, where the next save dialog starts.
  std::filesystem::path last_save_folder;
  // Whether the desktop's own dialog may be used (tests switch it off).
  bool desktop_dialogs = true;

  PdfChoices pdf_choices;

  ExportThread export_thread;

  // Folder of the word files and the print folder; empty means the program's data folder.
  std::filesystem::path data_folder;
  // Opens a finished print (empty: the desktop's program); tests record the calls.
  DesktopOpener export_opener;
  // Opens "詞庫.txt" for editing (empty: the desktop's program, without waiting).
  std::function<void(const std::filesystem::path&)> text_opener;

  // Frames still to draw after a press changed something, so what it opened settles on screen.
  int settle_frames = 0;
};

}  // namespace lingban
