// Export jobs of the window: what one job holds, the file names it uses, the work done on the
// background thread and the one line of text it reports. Nothing here needs a window.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "layout/board.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"
#include "settings/board_settings.h"

namespace lingban {

// "png": the sheets of a paper board; "pdf": the sheets as one PDF file; "screen_png": the
// full-screen board as one image.
enum class ExportKind : uint8_t { Png, Pdf, ScreenPng };

// Resolution of paper sheets written by the window.
inline constexpr float EXPORT_DPI = 300;
// Name of the print folder inside the program's data folder.
inline constexpr std::string_view PRINT_FOLDER_NAME = "輸出";
// Status line while a job runs.
inline constexpr std::string_view EXPORT_RUNNING_STATUS = "輸出中…";

// ---- File names ---------------------------------------------------------------------------------

// Without extension: "碟仙大圓盤_A4x4" / "碟仙大圓盤_A3x4", "碟仙單張A4_圓盤" / "碟仙單張A4_方格",
// "指仙全螢幕_{w}x{h}".
std::string default_export_name(const BoardSettings& s);

// YYYYMMDD_HHMMSS of a local time.
std::string print_stamp(const std::tm& local);
// The stamp of the current local time.
std::string print_stamp_now();

// "輸出" inside the program's data folder, created with its parents when missing; the system's
// temporary folder when it cannot be created.
std::filesystem::path print_folder(const std::filesystem::path& data_folder);
// "{default name}_{stamp}.pdf".
std::string print_file_name(const BoardSettings& s, std::string_view stamp);

// The file name without its last extension. A name without a dot, a name whose only dot is its
// first character, and ".." are kept whole.
std::string sheet_file_stem(std::string_view file_name);
// "{folder}/{stem}_{n}.png" for n = 1..count of a chosen path.
std::vector<std::string> numbered_png_paths(const std::string& chosen, size_t count);

// ---- The job --------------------------------------------------------------------------------------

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
  DesktopOpener opener;        // empty: open_with_default_app
};

// A job for the current board and settings.
ExportJob make_export_job(ExportKind kind, std::string path, const Board& board, const BoardSettings& settings,
                          FontHandle font, bool open_after);

struct ExportOutcome {
  std::vector<std::string> paths;  // written files, in order
  std::string error;               // empty on success
};

// Renders and writes: the part of the job that touches files.
ExportOutcome write_export(const ExportJob& job);

// The status line for an outcome; on success with open_after it first opens the file.
std::string export_message(const ExportOutcome& outcome, bool open_after, const DesktopOpener& opener);

// The whole background work of one job: write_export, then export_message.
std::string run_export_job(const ExportJob& job);

}  // namespace lingban
