#include "platform/temp_folder.h"

namespace lingban {

std::filesystem::path temp_folder() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::temp_directory_path(ec);
  if (ec || p.empty()) return "/tmp";
  return p;
}

}  // namespace lingban
