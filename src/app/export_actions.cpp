/*
 * Takes an export from a button press to a background job. The save buttons open a dialog, and
 * save_dialog_step, run each frame, starts the job once a file is chosen; printing makes up its
 * own file name and starts at once. The worker captures only a shared ExportJob and a promise, not
 * the App, so the window can go on changing its settings meanwhile. export_receiver holds the
 * matching future, and its presence is what counts as a running export and keeps a second one from
 * starting.
 */
#include "app/export_actions.h"

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <new>
#include <system_error>

#include "app/panel_state.h"
#include "platform/home_folder.h"
#include "platform/program_folder.h"
#include "platform/user_dirs.h"
#include "raster/page_images.h"

namespace lingban {

void ExportThread::run(std::function<void()> work) {
  // A finished thread stays joinable until joined, and assigning over a joinable std::thread
  // terminates the program.
  join();
  try {
    thread_ = std::thread(std::move(work));
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "無法啟動輸出的執行緒：%s\n", e.what());
    std::abort();
  }
}

std::filesystem::path panel_data_folder(const App& app) {
  return app.panel.data_folder.empty() ? program_folders().data : app.panel.data_folder;
}

bool export_running(const App& app) { return app.export_receiver.has_value(); }

bool save_dialog_open(const App& app) { return app.panel.save_dialog.active(); }

ExportJob export_job_for(const App& app, ExportKind kind, std::string path, bool open_after) {
  ExportJob job = make_export_job(kind, std::move(path), app.board, app.settings, app.font, open_after);
  if (kind == ExportKind::Pdf) {
    job.vector = app.panel.pdf_choices.vector;
    job.one_page = app.panel.pdf_choices.one_page && app.settings.mode == LayoutMode::Poster;
  }
  // Without an opener from the panel the job keeps the one make_export_job gave it.
  if (app.panel.export_opener) job.opener = app.panel.export_opener;
  return job;
}

bool start_export(App& app, ExportKind kind, std::string path, bool open_after) {
  if (app.export_receiver) return false;
  auto job = std::make_shared<ExportJob>(export_job_for(app, kind, std::move(path), open_after));
  app.status = std::string(EXPORT_RUNNING_STATUS);
  // Shared because std::function needs a copyable callable and a promise can only be moved.
  auto sender = std::make_shared<std::promise<std::string>>();
  // The future is stored before the thread starts, so the export already counts as running when
  // the work begins.
  app.export_receiver = sender->get_future();
  app.panel.export_thread.run([job, sender] {
    std::string message;
    // An exception leaving a thread's function would terminate the program, so standard ones
    // become the result message. bad_alloc is itself a std::exception and has to be caught first.
    try {
      message = run_export_job(*job);
    } catch (const std::bad_alloc&) {
      message = "輸出失敗：記憶體不足";
    } catch (const std::exception& e) {
      message = std::string("輸出失敗：") + e.what();
    }
    sender->set_value(std::move(message));
  });
  // An idle window draws no frames by itself; this asks for one soon, so that the result is looked
  // for without any input.
  if (app.shell) app.shell->request_repaint_after(0.1);
  return true;
}

namespace {

std::filesystem::path dialog_start_folder(const App& app, std::string_view extension) {
  StartFolderChoices c;
  c.last_used = app.panel.last_save_folder;
  c.user_dir = user_dir(start_folder_key(extension));
  c.home = home_folder();
  std::error_code ec;
  // The error_code form does not throw when the working directory is gone; the candidate is then
  // left empty.
  c.current = std::filesystem::current_path(ec);
  if (ec) c.current.clear();
  return save_start_folder(c);
}

void open_save_dialog(App& app, ExportKind kind) {
  if (export_running(app) || save_dialog_open(app)) return;
  // The dialog hands back only a path, so the kind is kept here until save_dialog_step needs it.
  app.panel.save_kind = kind;
  const SaveRequest request = save_request_for(app, kind);
  app.panel.save_dialog.open(request, app.panel.desktop_dialogs ? find_desktop_dialog() : std::nullopt,
                             app.panel.desktop_dialogs);
  if (app.shell) app.shell->request_repaint();
}

}  // namespace

SaveRequest save_request_for(const App& app, ExportKind kind) {
  SaveRequest r;
  const bool pdf = kind == ExportKind::Pdf;
  r.title = pdf ? "存成 PDF" : "存成圖片 PNG";
  r.filter_name = pdf ? "PDF" : "PNG 圖片";
  r.extension = pdf ? "pdf" : "png";
  // A PDF of the poster on one page is named by that page (A2, A1), not by the four sheets.
  r.file_name = default_export_name(app.settings, pdf && app.panel.pdf_choices.one_page) + "." + r.extension;
  r.folder = dialog_start_folder(app, r.extension);
  if (kind == ExportKind::Png) r.sheets = sheet_count(app.settings.mode == LayoutMode::Single);
  return r;
}

void save_png_action(App& app) {
  open_save_dialog(app, app.settings.mode == LayoutMode::Screen ? ExportKind::ScreenPng : ExportKind::Png);
}

void save_pdf_action(App& app) { open_save_dialog(app, ExportKind::Pdf); }

void print_action(App& app) {
  // start_export would refuse as well, but returning here avoids working out a print folder and
  // name for nothing.
  if (export_running(app)) return;
  const std::filesystem::path folder = print_folder(panel_data_folder(app));
  const std::string name = print_file_name(app.settings, app.panel.pdf_choices.one_page, print_stamp_now());
  start_export(app, ExportKind::Pdf, (folder / std::filesystem::u8path(name)).string(), true);
}

void save_dialog_step(App& app) {
  PanelState& p = app.panel;
  if (!p.save_dialog.active()) return;
  std::optional<std::string> chosen = save_dialog_frame(app, p.save_dialog);
  // Closing the dialog re-enables the output buttons: show that at once.
  if (!p.save_dialog.active() && app.shell) app.shell->request_repaint();
  // After a cancelled dialog save_kind stays set, and the next open_save_dialog overwrites it.
  if (!chosen || !p.save_kind) return;
  const ExportKind kind = *p.save_kind;
  p.save_kind.reset();
  // Remembered before the export runs, so the next dialog starts in this folder even if the export
  // fails.
  p.last_save_folder = std::filesystem::path(*chosen).parent_path();
  start_export(app, kind, *chosen, false);
}

}  // namespace lingban
