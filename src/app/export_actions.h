// The window's three ways to get a board out: "存成圖片 PNG…", "存成 PDF…" and "列印". Each
// picks a file (a save dialog, or a time-stamped name in the print folder for printing) and
// hands a copy of the board and settings to one background job, whose one-line result reaches
// the status line through poll_export.
#pragma once

#include <filesystem>
#include <string>

#include "app/app.h"
#include "export/export_job.h"

namespace lingban {

// The program's data folder of this App (word files, print folder).
std::filesystem::path panel_data_folder(const App& app);

// True while an export job runs (the output buttons are disabled then).
bool export_running(const App& app);
// True while a save dialog is open.
bool save_dialog_open(const App& app);

// The job of an export for the current board and settings: a PDF (saved or printed) carries the
// print-shop choices of the panel, "整張一頁" only for the poster; a PNG carries neither.
ExportJob export_job_for(const App& app, ExportKind kind, std::string path, bool open_after);

// Starts a job for the current board and settings. Does nothing and returns false while another
// job runs. Sets the status line to "輸出中…".
bool start_export(App& app, ExportKind kind, std::string path, bool open_after);

// The save dialog request of an export kind for the current settings. The dialog starts in the
// folder of the last file chosen in this run, else the desktop's documents folder (pictures for
// PNG), else the home folder; a poster's PNG names its four numbered sheet files.
SaveRequest save_request_for(const App& app, ExportKind kind);

// Button actions.
void save_png_action(App& app);
void save_pdf_action(App& app);
void print_action(App& app);

// Each frame: the open save dialog (the desktop's, watched, or the in-window card); a chosen file
// starts its export.
void save_dialog_step(App& app);

}  // namespace lingban
