/*
 * Reads one level of a folder into sorted name lists and classifies single paths, through the
 * error-code forms of std::filesystem, so a failed lookup becomes part of the result.
 */
#include "platform/folder_list.h"

#include "platform/utf8_path.h"

#include <algorithm>
#include <system_error>

namespace lingban {

FolderEntries list_folder(const std::filesystem::path& folder) {
  FolderEntries out;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  if (ec) {
    out.error = "讀不到資料夾：" + error_text(ec);
    return out;
  }
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    std::string name = utf8_of(it->path().filename());
    if (name.empty() || name.front() == '.') continue;
    std::error_code ec2;
    // is_directory follows links, so a link to a folder is listed among the folders; an entry that
    // cannot be examined gives false and counts as a file.
    if (it->is_directory(ec2)) {
      out.folders.push_back(std::move(name));
    } else {
      out.files.push_back(std::move(name));
    }
  }
  // Directory iteration has no defined order; this sorts by UTF-8 bytes.
  std::sort(out.folders.begin(), out.folders.end());
  std::sort(out.files.begin(), out.files.end());
  return out;
}

PathKind path_kind(const std::filesystem::path& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  if (std::filesystem::is_directory(st)) return PathKind::Folder;
  if (std::filesystem::exists(st)) return PathKind::File;
  return PathKind::Missing;
}

}  // namespace lingban
