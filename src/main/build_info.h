// The program's version and build date, fixed when the build folder is configured
// (cmake/build_info.cmake). Nothing here fails.
#pragma once

#include <string_view>

namespace lingban {

// "1.0.0": the project's version.
std::string_view program_version();
// "2026-12-14": a UTC date taken from SOURCE_DATE_EPOCH or the last commit, so that the same
// sources build the same program.
std::string_view program_build_date();

}  // namespace lingban
