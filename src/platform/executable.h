// The running executable: its path, its folder and the date it was last modified.
#pragma once

#include <ctime>
#include <filesystem>
#include <optional>

namespace lingban {

// A calendar date in the local time zone.
struct LocalDate {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  bool operator==(const LocalDate&) const = default;
};

// Absolute path of the running executable (/proc/self/exe; GetModuleFileNameW on Windows), or
// nothing when it cannot be read.
std::optional<std::filesystem::path> executable_path();
// The folder holding the executable, or "." when its path cannot be determined.
std::filesystem::path executable_folder();

// The id of the running process (unique among running programs; for temporary file names).
long process_id();

// The local date of a point in time.
std::optional<LocalDate> local_date_of(std::time_t when);
// The local date on which the file was last modified.
std::optional<LocalDate> file_modified_date(const std::filesystem::path& file);
// The local date on which the running executable was last modified.
std::optional<LocalDate> executable_modified_date();

}  // namespace lingban
