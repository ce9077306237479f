/*
 * Supplies the two informational texts: one passed through from the program's embedded data, the
 * other put together anew on each call.
 */
#include "main/usage.h"

#include "main/build_info.h"

namespace lingban {

namespace data {
std::string_view help_text();  // generated from data/help.txt
}

std::string_view usage_text() { return data::help_text(); }

std::string version_text() {
  std::string out = "澄曜-雲箋靈板 (lingban) ";
  out += program_version();
  out += "\n建置日期：";
  out += program_build_date();
  out += '\n';
  return out;
}

}  // namespace lingban
