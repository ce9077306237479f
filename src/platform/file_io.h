// Reading whole files and writing them without ever leaving a half-written target.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error_text.h"

namespace lingban {

// Writes `bytes` to a new temporary file in the target's folder, flushes it to the disk and
// renames it over `target`, so readers see either the old file or the whole new one. Empty on
// success, else the error text (the system's reason, from error_text), after removing the
// temporary file.
[[nodiscard]] ErrorText write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// An output file that replaces its target only when it is complete: the bytes go to a temporary
// file in the target's folder, which is flushed and renamed over the target by commit(). A file
// dropped without a successful commit() removes its temporary file and leaves the target as it
// was. Error texts read "無法建立 {path}：{reason}".
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Creates the temporary file for `path`. Empty on success, else the error text. Fails when the
  // folder is missing or not writable, or when the target exists and is a folder or read-only.
  [[nodiscard]] ErrorText open(const std::string& path);
  // Appends bytes (buffered). False after any failure; error() then says why.
  bool write(const void* data, size_t size);
  // Flushes, syncs and renames over the target. Empty on success, else the error text.
  [[nodiscard]] ErrorText commit();
  // The error text of the first failure (empty while none).
  const ErrorText& error() const { return error_; }

 private:
  bool flush_buffer();
  void fail(int errnum);
  void discard();

  int fd_ = -1;
  std::string target_;
  std::string temp_;
  ErrorText error_;
  unsigned char buffer_[8192];
  size_t buffered_ = 0;
};

// Writes `bytes` to `path` through a ReplacingFile. Empty on success, else the error text.
[[nodiscard]] ErrorText write_file_replacing(const std::string& path, std::string_view bytes);

// Writes the bytes to a new file at `target`, never replacing an existing file: the bytes go to
// a temporary file in the same folder, are flushed, and the temporary file is then linked to
// the target name, which fails if the name is taken. Returns 0 or the errno of the failure (a
// number rather than an error text: the caller tries another name on EEXIST).
[[nodiscard]] int write_new_file_exclusive(const std::filesystem::path& target, std::string_view bytes);

// The whole content of a regular file, or nothing when it cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace lingban
