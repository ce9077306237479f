// File names of exports: the default name of a product, the time-stamped name and folder of a
// print, and the one rule that names the PNG files of a paper board's sheets. Nothing here fails;
// print_folder falls back to the temporary folder.
#pragma once

#include <cstddef>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

// Name of the print folder inside the program's data folder.
inline constexpr std::string_view PRINT_FOLDER_NAME = "輸出";

// Without extension: "碟仙大圓盤_A4x4" / "碟仙大圓盤_A3x4", "碟仙單張A4_圓盤" / "碟仙單張A4_方格",
// "指仙全螢幕_{w}x{h}". A poster printed on one page (`one_page`) is named by that page:
// "碟仙大圓盤_A2" (four A4) / "碟仙大圓盤_A1" (four A3); other modes ignore it.
std::string default_export_name(const BoardSettings& s, bool one_page);

// YYYYMMDD_HHMMSS of a local time.
std::string print_stamp(const std::tm& local);
// The stamp of the current local time.
std::string print_stamp_now();

// "輸出" inside the program's data folder, created with its parents when missing; the system's
// temporary folder when it cannot be created.
std::filesystem::path print_folder(const std::filesystem::path& data_folder);
// "{default name}_{stamp}.pdf".
std::string print_file_name(const BoardSettings& s, bool one_page, std::string_view stamp);

// The file name without its last extension. A name without a dot, a name whose only dot is its
// first character, and ".." are kept whole.
std::string sheet_file_stem(std::string_view file_name);
// "{folder}/{stem}_{n}.png" for n = 1..count of a chosen path: the names of a board's sheets.
std::vector<std::string> numbered_png_paths(const std::string& chosen, size_t count);

}  // namespace lingban
