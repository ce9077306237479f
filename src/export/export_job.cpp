#include "export/export_job.h"

#include <chrono>

#include "platform/open_file.h"
#include "platform/parallel_for.h"
#include "settings/text_syntax.h"

namespace lingban {

bool open_with_default_app(const std::filesystem::path& path) {
  // On the export thread a short wait lets the opener report that nothing can open the file.
  return open_with_desktop_app(path, std::chrono::milliseconds(2000)).empty();
}

ExportJob make_export_job(ExportKind kind, std::string path, const Board& board, const BoardSettings& settings,
                          FontHandle font, bool open_after) {
  ExportJob job;
  job.kind = kind;
  job.path = std::move(path);
  job.board = board;
  job.settings = settings;
  job.font = std::move(font);
  job.bold = settings.bold;
  job.strength = kind == ExportKind::ScreenPng ? settings.paper : 1.0f;
  job.style = kind == ExportKind::ScreenPng ? screen_style(settings.screen_theme, job.bold, job.strength)
                                            : paper_style(job.bold);
  job.open_after = open_after;
  // Leave one core to the window.
  job.threads = background_threads();
  return job;
}

std::string export_kind_words(bool vector, bool one_page) {
  if (vector && one_page) return "向量，整張一頁";
  if (vector) return "向量";
  if (one_page) return "整張一頁";
  return {};
}

std::string export_message(const ExportOutcome& outcome, bool open_after, const DesktopOpener& opener) {
  if (!outcome.error.empty()) return "輸出失敗：" + outcome.error;
  const std::string words = export_kind_words(outcome.vector, outcome.one_page);
  const std::string kind = words.empty() ? std::string() : "（" + words + "）";
  if (open_after && !outcome.paths.empty()) {
    const std::string& path = outcome.paths.front();
    const bool opened = opener ? opener(path) : open_with_default_app(path);
    if (opened) return "已開啟 " + path + kind + "——在 PDF 檢視器按列印，縮放請選「實際大小」";
    return "已存好 " + path + kind + "，但沒有程式可以打開 PDF，請自己開啟列印";
  }
  return "已存檔：" + join_texts(outcome.paths, "、") + kind;
}

std::string run_export_job(const ExportJob& job) {
  ExportOutcome outcome = write_export(job);
  // The status line names a failed PDF write as such; batch export reports the writer's text bare.
  if (outcome.pdf_write_failed) outcome.error = "寫入失敗：" + outcome.error;
  return export_message(outcome, job.open_after, job.opener);
}

}  // namespace lingban
