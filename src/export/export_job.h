// The one export pipeline: a board and its settings written as the PNG files of a paper board's
// sheets, one PDF of the sheets, or the full-screen board as one PNG. Batch export and the window
// both fill an ExportJob and call write_export; the window also turns the outcome into its status
// line (export_message, run_export_job). Nothing here needs a window.
//
// Failures follow docs/conventions.md: write_export hands back the written paths and an ErrorText.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_names.h"
#include "layout/board.h"
#include "platform/error_text.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"
#include "settings/board_settings.h"

namespace lingban {

// "png": the sheets of a paper board; "pdf": the sheets as one PDF file; "screen_png": the
// full-screen board as one image. A PDF may be drawn as vector shapes (ExportJob::vector) and
// hold the whole poster on one page (ExportJob::one_page); PNG jobs leave both aside.
enum class ExportKind : uint8_t { Png, Pdf, ScreenPng };

// Resolution of paper sheets written by the window (PNG and PDF) and of batch PDFs.
inline constexpr float EXPORT_DPI = 300;
// Status line while a job runs.
inline constexpr std::string_view EXPORT_RUNNING_STATUS = "輸出中…";

// Opens a written file with the desktop's program; true when a program took it.
using DesktopOpener = std::function<bool(const std::filesystem::path&)>;
// The desktop opener (xdg-open), allowed a moment to report that no program can take the file.
bool open_with_default_app(const std::filesystem::path& path);

struct ExportJob {
  ExportKind kind = ExportKind::Png;
  std::string path;            // the target file (for several sheets, the name they are derived from)
  Board board;                 // a copy of the current board
  BoardSettings settings{0};   // a copy of the current settings (a3, mode)
  FontHandle font;             // the shared font; a job keeps the one it started with
  BoardStyle style;            // the screen theme on the full screen, else the paper style
  float bold = 0;
  float strength = 1;          // paper strength on the full screen, 1 otherwise
  bool open_after = false;     // printing: open the PDF when written
  float dpi = EXPORT_DPI;      // sheets' resolution
  unsigned threads = 1;        // drawing budget, shared by the sheets with split_threads
  // PNG sheets: false names a lone sheet exactly `path` and several numbered_png_paths; true
  // numbers even a lone sheet ("{stem}_1.png"), as batch export does.
  bool number_every_sheet = false;
  bool vector = false;         // PDF: the board as vector shapes and findable text
  bool one_page = false;       // poster: the whole poster on one page of its full size
  DesktopOpener opener;        // empty: open_with_default_app
};

// A job of the window for the current board and settings (drawing on background_threads()).
ExportJob make_export_job(ExportKind kind, std::string path, const Board& board, const BoardSettings& settings,
                          FontHandle font, bool open_after);

struct ExportOutcome {
  std::vector<std::string> paths;  // written files, in order
  ErrorText error;                 // empty on success
  bool pdf_write_failed = false;   // the error came from writing the PDF file, not from a check
  bool vector = false;             // a vector PDF was written
  bool one_page = false;           // the poster was written on one page
};

// The words naming the kind of PDF written, for the status line and the batch report: "向量",
// "整張一頁", both joined with "，", or empty for an ordinary PDF (and for PNG files).
std::string export_kind_words(bool vector, bool one_page);

// Renders and writes: the part of the job that touches files. Fails without a font
// ("沒有可用的字型"), when the images would not fit in memory (image_memory_error's text) or when a file
// cannot be written (the writer's text; for PNG sheets, the first failing sheet's, every sheet
// being tried: the sheets then all keep their old files, as they are replaced only together).
[[nodiscard]] ExportOutcome write_export(const ExportJob& job);

// The status line for an outcome; on success with open_after it first opens the file. A vector
// or one-page PDF is named as such after its path ("已存檔：x.pdf（向量，整張一頁）").
std::string export_message(const ExportOutcome& outcome, bool open_after, const DesktopOpener& opener);

// The whole background work of one job of the window: write_export, then export_message.
std::string run_export_job(const ExportJob& job);

}  // namespace lingban
