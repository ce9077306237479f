// What a folder holds and what kind of thing a path names, for choosing where to save a file.
// File names are UTF-8: the bytes the system gives on Linux, converted from UTF-16 on Windows.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/error_text.h"

namespace lingban {

struct FolderEntries {
  std::vector<std::string> folders;  // sub-folders, sorted by name
  std::vector<std::string> files;    // everything else, sorted by name
  // "讀不到資料夾：{reason}" when the folder cannot be read (then both lists are empty); a read
  // that fails part way keeps what was read and no error.
  ErrorText error;
};

// The visible entries of a folder: names starting with '.' are left out.
FolderEntries list_folder(const std::filesystem::path& folder);

enum class PathKind : unsigned char { Missing, Folder, File };

// What a path names, following symbolic links; anything that is not a folder (a file, a device,
// a link to one) counts as File; a path that cannot be examined counts as Missing.
PathKind path_kind(const std::filesystem::path& path);

}  // namespace lingban
