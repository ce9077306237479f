// write_export: one function per product, all drawing through the thread budget of the job.
#include <algorithm>
#include <memory>

#include "export/export_job.h"
#include "pdf/pdf_export.h"
#include "pdf/poster_page_pdf.h"
#include "pdf/vector_pdf.h"
#include "platform/file_io.h"
#include "platform/parallel_for.h"
#include "raster/image.h"
#include "raster/page_images.h"
#include "raster/png_io.h"

namespace lingban {

namespace {

ExportOutcome failed(ErrorText error) {
  ExportOutcome out;
  out.error = std::move(error);
  return out;
}

bool single_sheet(const ExportJob& job) { return job.settings.mode == LayoutMode::Single; }

// Drawn and written a strip of bands at a time (one band per thread), so that even an 8192 × 8192
// picture is never held whole; the pixels are those of render_board.
ExportOutcome write_screen_png(const ExportJob& job) {
  const auto w = static_cast<uint32_t>(std::max(0.0f, job.board.page_w));
  const auto h = static_cast<uint32_t>(std::max(0.0f, job.board.page_h));
  if (ErrorText err = image_memory_error(w, h); !err.empty()) return failed(err);
  const uint32_t width = std::max<uint32_t>(w, 1), height = std::max<uint32_t>(h, 1);  // as render_board
  const unsigned threads = std::max(1u, job.threads);
  GlyphPaths paths(outline_source(*job.font));
  // Every band turns into RGBA on the thread that drew it, as soon as it is drawn.
  const auto fill = [&](uint32_t y0, uint32_t y1, uint8_t* rows) {
    const ArgbCanvas canvas{rows, width, height, size_t{width} * 4, y0, y1};
    paint_board(canvas, job.board, paths, job.style, 0, 0, 1, threads, [&canvas](const TileRect& tile) {
      for (auto y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
        argb_to_rgba(canvas.row(y) + size_t(tile.x) * 4, size_t(tile.w));
      }
    });
  };
  const uint32_t strip = band_rows(height) * threads;
  if (ErrorText err = write_png_strips(job.path, width, height, strip, 0, threads, fill); !err.empty()) {
    return failed(err);
  }
  return ExportOutcome{{job.path}, {}};
}

// The files of the sheets, in sheet order.
std::vector<std::string> sheet_targets(const ExportJob& job, size_t count) {
  if (count == 1 && !job.number_every_sheet) return {job.path};
  return numbered_png_paths(job.path, count);
}

// A staging file's path in an error text reads as the sheet's own file name.
ErrorText shown_as(ErrorText error, const std::string& staging, const std::string& target) {
  for (size_t at = error.find(staging); at != std::string::npos; at = error.find(staging, at + target.size())) {
    error.replace(at, staging.size(), target);
  }
  return error;
}

// The sheets replace their files all together or not at all: each is written to a staging file
// beside its target, and only when every sheet was written are they renamed over the targets
// (one after the other at the very end, so two exports at once hardly ever mix their sheets).
// Sheets whose names lead to a device or pipe are refused before any is drawn.
// Sheets are drawn side by side as the thread budget allows, each worker keeping its own outline
// cache; every sheet is tried, and the first failure in sheet order is reported.
ExportOutcome write_sheet_pngs(const ExportJob& job) {
  const bool single = single_sheet(job);
  const size_t count = sheet_count(single);
  const ThreadSplit split = split_threads(count, job.threads);
  if (ErrorText err = sheets_memory_error(job.settings.a3, single, job.dpi, split.at_once); !err.empty()) {
    return failed(err);
  }
  const std::vector<std::string> targets = sheet_targets(job, count);
  OutputGroup group;
  std::vector<std::string> staging(count);
  for (size_t i = 0; i < count; ++i) {
    if (ErrorText err = group.add(targets[i], staging[i]); !err.empty()) return failed(err);
  }
  // A sheet that leads to a device or pipe could not be replaced together with the others.
  if (ErrorText err = group.all_or_nothing_error(); !err.empty()) return failed(err);
  const OutlineSource outlines = outline_source(*job.font);
  std::vector<std::unique_ptr<GlyphPaths>> paths(split.at_once);
  std::vector<ErrorText> errors(count);
  parallel_for(count, split.at_once, [&](size_t i, unsigned worker) {
    if (!paths[worker]) paths[worker] = std::make_unique<GlyphPaths>(outlines);
    const Image image =
        render_sheet_image(job.board, job.bold, job.settings.a3, single, job.dpi, i, *paths[worker], split.per_item);
    errors[i] = write_png(staging[i], image, png_pixels_per_metre(job.dpi), split.per_item, PngKind::PaperSheet);
  });
  for (size_t i = 0; i < count; ++i) {
    if (!errors[i].empty()) return failed(shown_as(errors[i], staging[i], targets[i]));
  }
  if (ErrorText err = group.publish(); !err.empty()) return failed(err);
  return ExportOutcome{targets, {}};
}

// The bytes of the PDF the job asks for: raster sheets (the default), the raster poster on one
// page, or vector pages; empty with `error` set when the images would not fit in memory.
std::vector<uint8_t> pdf_bytes(const ExportJob& job, bool one_page, ErrorText& error) {
  const bool single = single_sheet(job);
  const bool a3 = job.settings.a3;
  if (job.vector) {
    return render_vector_pdf(job.board, job.bold, pdf_page_specs(a3, single, one_page, job.dpi), *job.font);
  }
  if (one_page) {
    error = poster_page_memory_error(a3, job.dpi);
    if (!error.empty()) return {};
    return render_poster_page_pdf(job.board, job.bold, a3, outline_source(*job.font), job.dpi, job.threads);
  }
  error = sheets_memory_error(a3, single, job.dpi, pdf_sheets_at_once(single, job.threads));
  if (!error.empty()) return {};
  return render_pdf(job.board, job.bold, a3, single, *job.font, job.dpi, job.threads);
}

ExportOutcome write_pdf_file(const ExportJob& job) {
  // The single sheet is one page of its full size already.
  const bool one_page = job.one_page && !single_sheet(job);
  ErrorText too_big;
  const std::vector<uint8_t> pdf = pdf_bytes(job, one_page, too_big);
  if (!too_big.empty()) return failed(too_big);
  ErrorText err =
      write_file_replacing(job.path, std::string_view(reinterpret_cast<const char*>(pdf.data()), pdf.size()));
  if (!err.empty()) {
    ExportOutcome out = failed(std::move(err));
    out.pdf_write_failed = true;
    return out;
  }
  ExportOutcome out{{job.path}, {}};
  out.vector = job.vector;
  out.one_page = one_page;
  return out;
}

}  // namespace

ExportOutcome write_export(const ExportJob& job) {
  if (!job.font) return failed("沒有可用的字型");
  switch (job.kind) {
    case ExportKind::ScreenPng:
      return write_screen_png(job);
    case ExportKind::Png:
      return write_sheet_pngs(job);
    case ExportKind::Pdf:
      return write_pdf_file(job);
  }
  return {};
}

}  // namespace lingban
