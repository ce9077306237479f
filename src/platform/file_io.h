// Reading whole files and writing them without ever leaving a half-written target.
//
// Every writer here puts the bytes into a temporary file in the target's folder, named
// ".lingban-{pid}-ns{token}-….tmp" (platform/stale_temp_files.h), flushes it to the disk and renames it
// over the target, so readers see either the old file or the whole new one (on Windows: files
// opened by their UTF-16 names in binary mode, MoveFileExW with MOVEFILE_REPLACE_EXISTING and
// MOVEFILE_WRITE_THROUGH). Opening a temporary file first removes the stale ones of ended processes
// in that folder; SIGTERM and SIGINT remove the open ones once install_temp_file_cleanup() ran
// (platform/open_temp_files.h). Paths given as std::string are UTF-8.
// The target is examined as platform/output_target.h says: a symbolic link is followed (the file
// it points to is replaced, the link stays), and a device, pipe or /dev/stdout is written
// straight into, reporting its write errors ("/dev/full" fails with the disk-full reason); a
// link, pipe or device another user left in a shared folder such as /tmp is refused with
// output_refusal's text. A pipe whose reader is gone fails with EPIPE's text once SIGPIPE is
// ignored (install_temp_file_cleanup, platform/open_temp_files.h).
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_text.h"
#include "platform/output_target.h"

namespace lingban {

// Writes `bytes` to `target` as above. Empty on success, else the error text (the system's
// reason, from error_text), after removing the temporary file.
[[nodiscard]] ErrorText write_file_atomically(const std::filesystem::path& target, std::string_view bytes);

// An output being written: the descriptor, the temporary file (empty when writing straight into
// a device or pipe) and the file it will be renamed over.
struct OutputFile {
  int fd = -1;
  std::string temp;
  int temp_slot = -1;  // its entry in the table of open temporary files
  std::string rename_to;
};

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
  void fail_because(const ErrorText& reason);
  void discard();

  OutputFile out_;
  std::string target_;  // as given, for the messages
  ErrorText error_;
  unsigned char buffer_[8192];
  size_t buffered_ = 0;
};

// Writes `bytes` to `path` through a ReplacingFile. Empty on success, else the error text.
[[nodiscard]] ErrorText write_file_replacing(const std::string& path, std::string_view bytes);

// Files that replace their targets together or not at all. Each target gets a staging file in
// its folder (a temporary file, removed by the same rules; for a device or pipe, in the system's
// temporary folder), which any writer that takes a path then fills; publish() renames them all
// over their targets only when every one was written. A device or pipe can only be written
// into, never replaced together with other files: a group of several targets with one of them
// is refused (all_or_nothing_error) before anything is written. A group dropped without
// publish() removes its staging files and leaves every target as it was.
class OutputGroup {
 public:
  OutputGroup() = default;
  OutputGroup(const OutputGroup&) = delete;
  OutputGroup& operator=(const OutputGroup&) = delete;
  ~OutputGroup();

  // Creates the staging file for `target` and sets `staging` to its path. Empty on success, else
  // "無法建立 {target}：{reason}": the target is a folder or read-only, or its folder is missing
  // or not writable.
  [[nodiscard]] ErrorText add(const std::string& target, std::string& staging);
  // Empty when publish() can replace the targets added so far together, else
  // "無法建立 {target}：裝置或管線無法和其他檔案一起換上，所以一個檔案也沒有寫入" naming the first
  // target that is a device or pipe in a group of more than one. Asked before filling the
  // staging files; publish() asks it again before touching any target.
  [[nodiscard]] ErrorText all_or_nothing_error() const;
  // Moves every staging file onto its target, in the order added (copying into a lone target
  // that is a device or pipe). Empty on success, else the first error text; a rename that fails after
  // others succeeded cannot undo them (both stay in the same folder, so this needs the folder to
  // change under the program).
  [[nodiscard]] ErrorText publish();

 private:
  struct Entry {
    std::string shown;    // the target as given
    std::string staging;  // the file being filled
    int slot = -1;
    std::string rename_to;  // empty: copy into `write_into`, a device or pipe
    OutputTarget write_into;
    bool keep_mode = false;
    unsigned mode = 0;
  };
  std::vector<Entry> entries_;
};

// Writes the bytes to a new file at `target`, never replacing an existing file: the bytes go to
// a temporary file in the same folder, are flushed, and the temporary file is then linked to
// the target name, which fails if the name is taken. Returns 0 or the errno of the failure (a
// number rather than an error text: the caller tries another name on EEXIST).
[[nodiscard]] int write_new_file_exclusive(const std::filesystem::path& target, std::string_view bytes);

// Renames `from` to `to` when no entry named `to` exists, atomically where the file system allows.
// Returns 0 or the errno of the failure (EEXIST when `to` is taken, so the caller can try another
// name).
[[nodiscard]] int rename_to_new_name(const std::filesystem::path& from, const std::filesystem::path& to);

// ---- Reading ----
// Every file the program reads is opened by open_regular_file, so nothing planted under a file's
// name can make a reader wait: a named pipe (FIFO) with no writer, a terminal or another device,
// a socket. Such an entry counts as a file that cannot be read.

// Opens `file` (links followed) for reading when it is a regular file. The open itself never
// waits (O_NONBLOCK, cleared again once the descriptor is known to be a regular file), and an
// entry that is not a regular file is refused before it is opened and checked again on the
// descriptor. Returns the descriptor (close-on-exec) or -1 with errno set: the system's number,
// EISDIR for a folder, EINVAL for a pipe, device or socket.
[[nodiscard]] int open_regular_file(const std::filesystem::path& file);

// The whole content of a regular file (opened by open_regular_file), or nothing when it is
// missing, is not a regular file or cannot be read.
std::optional<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace lingban
