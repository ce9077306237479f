// What "--help" and "--version" print. The usage text is data/help.txt, carried in the program;
// the manual page lingban.1 is made from the same file at build time. Nothing here fails.
#pragma once

#include <string>
#include <string_view>

namespace lingban {

// The usage text: UTF-8 lines, each ending with a line feed.
std::string_view usage_text();

// "澄曜-雲箋靈板 (lingban) {version}\n建置日期：{date}\n".
std::string version_text();

}  // namespace lingban
