// The system's folder for temporary files.
#pragma once

#include <filesystem>

namespace lingban {

// $TMPDIR or the system default (/tmp); "/tmp" when neither can be determined. On Windows
// GetTempPathW's answer (%TMP%, %TEMP%, …), else %WINDIR%\Temp.
std::filesystem::path temp_folder();

}  // namespace lingban
