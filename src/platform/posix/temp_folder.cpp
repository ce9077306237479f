/*
 * Finds the temporary folder without throwing, and ties a private folder made inside it to the
 * lifetime of an object.
 */
#include "platform/temp_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <system_error>
#include <vector>

namespace lingban {

std::filesystem::path temp_folder() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  if (ec || p.empty()) return "/tmp";
  return p;
}

PrivateTempFolder::~PrivateTempFolder() {
  if (path_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

ErrorText PrivateTempFolder::make(const std::string& prefix) {
  const std::filesystem::path parent = temp_folder();
  const std::string name = (parent / (prefix + "XXXXXX")).string();
  // mkdtemp() writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(name.begin(), name.end());
  buf.push_back('\0');
  if (::mkdtemp(buf.data()) == nullptr) return "無法建立暫存資料夾 " + parent.string() + "：" + error_text(errno);
  // The earlier folder goes only once the new one exists; a failed make() leaves it and path_
  // untouched.
  if (!path_.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  path_ = buf.data();
  return {};
}

}  // namespace lingban
