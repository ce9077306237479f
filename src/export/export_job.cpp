#include "export/export_job.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>

#include "pdf/pdf_export.h"
#include "platform/file_io.h"
#include "platform/open_file.h"
#include "platform/program_folder.h"
#include "platform/temp_folder.h"
#include "raster/image.h"
#include "raster/page_images.h"
#include "raster/png_io.h"

namespace lingban {

namespace {

std::string join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += sep;
    out += parts[i];
  }
  return out;
}

// Sheets drawn at once by the PDF writer: leave one core to the window.
unsigned pdf_threads() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  return cores > 1 ? cores - 1 : 1;
}

// One sheet of a paper board as an image.
Image render_sheet(const ExportJob& job, const OutlineSource& outlines, bool single, size_t index) {
  const SheetSpec geom = sheet_spec(job.settings.a3, single, job.dpi, index);
  Image image;
  image.width = std::max<uint32_t>(geom.width_px, 1);
  image.height = std::max<uint32_t>(geom.height_px, 1);
  image.pixels.resize(size_t{image.width} * image.height * 4);
  GlyphPaths paths(outlines);
  paint_sheet(ArgbCanvas{image.pixels.data(), image.width, image.height, image.row_bytes()}, job.board, job.bold,
              geom, paths);
  argb_to_rgba(image.pixels.data(), size_t{image.width} * image.height);
  return image;
}

}  // namespace

std::string default_export_name(const BoardSettings& s) {
  switch (s.mode) {
    case LayoutMode::Poster:
      return s.a3 ? "碟仙大圓盤_A3x4" : "碟仙大圓盤_A4x4";
    case LayoutMode::Single:
      return s.single_grid ? "碟仙單張A4_方格" : "碟仙單張A4_圓盤";
    case LayoutMode::Screen:
      break;
  }
  return "指仙全螢幕_" + std::to_string(s.screen_w) + "x" + std::to_string(s.screen_h);
}

std::string print_stamp(const std::tm& t) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return buf;
}

std::string print_stamp_now() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm local{};
  localtime_r(&now, &local);
  return print_stamp(local);
}

std::filesystem::path print_folder(const std::filesystem::path& data_folder) {
  const std::filesystem::path folder = data_folder / std::filesystem::u8path(PRINT_FOLDER_NAME);
  if (ensure_folder(folder).empty()) return folder;
  return temp_folder();
}

std::string print_file_name(const BoardSettings& s, std::string_view stamp) {
  return default_export_name(s) + "_" + std::string(stamp) + ".pdf";
}

std::string sheet_file_stem(std::string_view name) {
  if (name == "..") return std::string(name);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::vector<std::string> numbered_png_paths(const std::string& chosen, size_t count) {
  const std::filesystem::path p(chosen);
  const std::string stem = sheet_file_stem(p.filename().string());
  std::vector<std::string> out;
  for (size_t n = 1; n <= count; ++n) {
    out.push_back((p.parent_path() / (stem + "_" + std::to_string(n) + ".png")).string());
  }
  return out;
}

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
  return job;
}

ExportOutcome write_export(const ExportJob& job) {
  ExportOutcome out;
  if (!job.font) {
    out.error = "沒有可用的字型";
    return out;
  }
  const bool single = job.settings.mode == LayoutMode::Single;
  switch (job.kind) {
    case ExportKind::ScreenPng: {
      const auto w = static_cast<uint32_t>(std::max(0.0f, job.board.page_w));
      const auto h = static_cast<uint32_t>(std::max(0.0f, job.board.page_h));
      if (std::string err = image_memory_error(w, h); !err.empty()) {
        out.error = err;
        return out;
      }
      const Image image = render_board(job.board, *job.font, job.style, 0, 0, 1, w, h);
      if (std::string err = write_png(job.path, image); !err.empty()) {
        out.error = err;
        return out;
      }
      out.paths.push_back(job.path);
      return out;
    }
    case ExportKind::Png: {
      if (std::string err = sheets_memory_error(job.settings.a3, single, job.dpi, 1); !err.empty()) {
        out.error = err;
        return out;
      }
      const size_t count = sheet_count(single);
      const std::vector<std::string> targets =
          count == 1 ? std::vector<std::string>{job.path} : numbered_png_paths(job.path, count);
      const OutlineSource outlines = outline_source(*job.font);
      // One sheet in memory at a time; the first failure ends the job.
      for (size_t i = 0; i < count; ++i) {
        const Image image = render_sheet(job, outlines, single, i);
        if (std::string err = write_png(targets[i], image); !err.empty()) {
          out.error = err;
          return out;
        }
        out.paths.push_back(targets[i]);
      }
      return out;
    }
    case ExportKind::Pdf: {
      const unsigned threads = pdf_threads();
      if (std::string err = sheets_memory_error(job.settings.a3, single, job.dpi, pdf_sheets_at_once(single, threads));
          !err.empty()) {
        out.error = err;
        return out;
      }
      const std::vector<uint8_t> pdf =
          render_pdf(job.board, job.bold, job.settings.a3, single, *job.font, job.dpi, threads);
      const std::string err =
          write_file_replacing(job.path, std::string_view(reinterpret_cast<const char*>(pdf.data()), pdf.size()));
      if (!err.empty()) {
        out.error = "寫入失敗：" + err;
        return out;
      }
      out.paths.push_back(job.path);
      return out;
    }
  }
  return out;
}

std::string export_message(const ExportOutcome& outcome, bool open_after, const DesktopOpener& opener) {
  if (!outcome.error.empty()) return "輸出失敗：" + outcome.error;
  if (open_after && !outcome.paths.empty()) {
    const std::string& path = outcome.paths.front();
    const bool opened = opener ? opener(path) : open_with_default_app(path);
    if (opened) return "已開啟 " + path + "——在 PDF 檢視器按列印，縮放請選「實際大小」";
    return "已存好 " + path + "，但沒有程式可以打開 PDF，請自己開啟列印";
  }
  return "已存檔：" + join(outcome.paths, "、");
}

std::string run_export_job(const ExportJob& job) {
  return export_message(write_export(job), job.open_after, job.opener);
}

}  // namespace lingban
