// The system's folder for temporary files, and private folders made inside it.
#pragma once

#include <filesystem>
#include <string>

#include "platform/error_text.h"

namespace lingban {

// $TMPDIR or the system default (/tmp); "/tmp" when neither can be determined. On Windows
// GetTempPathW's answer (%TMP%, %TEMP%, …), else %WINDIR%\Temp.
std::filesystem::path temp_folder();

// A new folder inside temp_folder() that only this user may enter (mode 0700), under a name
// nobody can guess or take beforehand (mkdtemp): scratch files put there cannot be reached
// through links or files other users left in the shared temporary folder. Removed with
// everything in it when dropped.
class PrivateTempFolder {
 public:
  PrivateTempFolder() = default;
  PrivateTempFolder(const PrivateTempFolder&) = delete;
  PrivateTempFolder& operator=(const PrivateTempFolder&) = delete;
  ~PrivateTempFolder();

  // Makes the folder, named "{prefix}XXXXXX" with the X replaced. Empty on success, else
  // "無法建立暫存資料夾 {temporary folder}：{reason}" (the temporary folder missing or not
  // writable, for example).
  [[nodiscard]] ErrorText make(const std::string& prefix);
  // The folder (empty before make() succeeded).
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace lingban
