/*
 * Builds the names and folders exports are written to. A print joins the product's default name to
 * a time stamp, while sheet files take the stem of the chosen path and add a number. Paths are
 * UTF-8 strings at the edges and become filesystem paths only where folders or file names are
 * handled.
 */
#include "export/export_names.h"

#include <cstdio>

#include "platform/local_time.h"
#include "platform/program_folder.h"
#include "platform/temp_folder.h"
#include "platform/utf8_path.h"

namespace lingban {

std::string default_export_name(const BoardSettings& s, bool one_page) {
  switch (s.mode) {
    case LayoutMode::Poster:
      if (one_page) return s.a3 ? "碟仙大圓盤_A1" : "碟仙大圓盤_A2";
      return s.a3 ? "碟仙大圓盤_A3x4" : "碟仙大圓盤_A4x4";
    case LayoutMode::Single:
      return s.single_grid ? "碟仙單張A4_方格" : "碟仙單張A4_圓盤";
    case LayoutMode::Screen:
      break;
  }
  return "指仙全螢幕_" + std::to_string(s.screen_w) + "x" + std::to_string(s.screen_h);
}

std::string print_stamp(const std::tm& t) {
  // tm_year counts from 1900 and tm_mon from 0, hence the additions; the zero padding makes names
  // sort by time.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d_%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min, t.tm_sec);
  return buf;
}

std::string print_stamp_now() { return print_stamp(local_time_now()); }

std::filesystem::path print_folder(const std::filesystem::path& data_folder) {
  const std::filesystem::path folder = data_folder / path_from_utf8(PRINT_FOLDER_NAME);
  // ensure_folder returns an error text, so empty means the folder is usable.
  if (ensure_folder(folder).empty()) return folder;
  return temp_folder();
}

std::string print_file_name(const BoardSettings& s, bool one_page, std::string_view stamp) {
  return default_export_name(s, one_page) + "_" + std::string(stamp) + ".pdf";
}

std::string sheet_file_stem(std::string_view name) {
  // The last dot of ".." is not its first character, so the rule below would cut it to ".".
  if (name == "..") return std::string(name);
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

// The chosen extension is replaced: "out/my.board.pdf" with count 2 gives "out/my.board_1.png" and
// "out/my.board_2.png". A count of 0 gives an empty list.
std::vector<std::string> numbered_png_paths(const std::string& chosen, size_t count) {
  const std::filesystem::path p = path_from_utf8(chosen);
  const std::string stem = sheet_file_stem(utf8_of(p.filename()));
  std::vector<std::string> out;
  for (size_t n = 1; n <= count; ++n) {
    // The chosen folder exactly as given (its separators too); only the name changes.
    out.push_back(utf8_of(std::filesystem::path(p).replace_filename(path_from_utf8(stem + "_" + std::to_string(n) + ".png"))));
  }
  return out;
}

}  // namespace lingban
