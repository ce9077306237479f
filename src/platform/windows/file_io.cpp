// The Windows side of platform/file_io.h. Files are opened by their UTF-16 names, always in binary
// mode, through the C library's descriptors (so OutputFile::fd means the same as on the other
// systems); a finished temporary file is flushed to the disk (_commit, FlushFileBuffers) and moved
// over its target by MoveFileExW with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH.
// Sections:
//   Temporary files   – creation (after removing stale ones) and removal, noted for the console
//   Outputs           – opening a target as output_target.h says, finishing and abandoning it
//   Whole files       – write_file_atomically, write_file_replacing
//   ReplacingFile
//   OutputGroup
//   New names         – write_new_file_exclusive, rename_to_new_name
//   Reading
#include "platform/file_io.h"

#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include "platform/error_text.h"
#include "platform/open_temp_files.h"
#include "platform/output_target.h"
#include "platform/stale_temp_files.h"
#include "platform/utf8_path.h"
#include "platform/windows/wide_text.h"

namespace lingban {

namespace {

// ---- Temporary files ----

std::filesystem::path folder_of(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(L".");
}

std::filesystem::path folder_of(const std::string& target) { return folder_of(path_from_utf8(target)); }

int open_wide(const std::string& path, int flags) {
  return ::_wopen(win::widen(path).c_str(), flags | _O_BINARY | _O_NOINHERIT, _S_IREAD | _S_IWRITE);
}

// Creates a new temporary file in `folder` and notes it for the console handler. 0 on success
// (out.fd, out.temp and out.temp_slot set), else the errno.
int create_temp_file(const std::filesystem::path& folder, OutputFile& out) {
  (void)remove_stale_temp_files(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = utf8_of(folder / path_from_utf8(new_temp_file_name()));
    // Noted before it exists, so that no moment has the file on disk and unknown to the handler.
    const int slot = note_temp_file(temp.c_str());
    const int fd = open_wide(temp, _O_WRONLY | _O_CREAT | _O_EXCL);
    if (fd >= 0) {
      out.fd = fd;
      out.temp = temp;
      out.temp_slot = slot;
      return 0;
    }
    const int e = errno;
    forget_temp_file(slot);
    if (e != EEXIST) return e;
  }
  return EEXIST;
}

void remove_temp(OutputFile& out) {
  if (out.temp.empty()) return;
  ::DeleteFileW(win::widen(out.temp).c_str());
  forget_temp_file(out.temp_slot);
  out.temp.clear();
  out.temp_slot = -1;
}

// Writes all of `size` bytes; 0 or the errno of the failure.
int write_all(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const unsigned chunk = unsigned(std::min<size_t>(size - done, size_t(1) << 30));
    const int n = ::_write(fd, bytes + done, chunk);
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Moves `from` over `to`, replacing it, and waits until the move is on the disk. 0 or the errno.
int move_replacing(const std::string& from, const std::string& to) {
  if (::MoveFileExW(win::widen(from).c_str(), win::widen(to).c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return 0;
  return win::last_errno();
}

// Whether the read-only flag forbids replacing an existing file.
int read_only_error(const std::string& path) {
  const DWORD a = ::GetFileAttributesW(win::widen(path).c_str());
  if (a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY)) return EACCES;
  return 0;
}

// ---- Outputs ----

void abandon_output(OutputFile& out) {
  if (out.fd >= 0) {
    ::_close(out.fd);
    out.fd = -1;
  }
  remove_temp(out);
  out.rename_to.clear();
}

// Opens `path` for writing. 0 or the errno. `refuse_read_only`: a read-only target stays
// untouched (Windows would refuse the move anyway; this says so before anything is written).
int open_output(const std::string& path, bool refuse_read_only, OutputFile& out) {
  abandon_output(out);
  const OutputTarget target = resolve_output(path);
  if (target.error != 0) return target.error;
  if (target.way == OutputWay::WriteThrough) {
    // Standard output: a copy of its descriptor, in binary mode (a PDF or PNG must not have its
    // line feeds turned into CR LF).
    const bool standard_output = target.through_descriptor;
    if (standard_output) std::fflush(stdout);
    const int fd = standard_output ? ::_dup(1) : open_wide(target.path, _O_WRONLY | _O_TRUNC);
    if (fd >= 0 && standard_output) ::_setmode(fd, _O_BINARY);
    if (fd < 0) return errno;
    out.fd = fd;
    return 0;
  }
  if (refuse_read_only && target.exists) {
    if (const int e = read_only_error(target.path); e != 0) return e;
  }
  if (const int e = create_temp_file(folder_of(target.path), out); e != 0) return e;
  out.rename_to = target.path;
  return 0;
}

// Flushes, closes and moves. 0 or the errno, after abandoning the output.
int finish_output(OutputFile& out) {
  const bool through = out.temp.empty();
  // Devices cannot be flushed; what matters there is that every write succeeded.
  if (::_commit(out.fd) != 0 && !through) {
    const int e = errno;
    abandon_output(out);
    return e;
  }
  const int closed = ::_close(out.fd);
  out.fd = -1;
  if (closed != 0) {
    const int e = errno;
    abandon_output(out);
    return e;
  }
  if (through) return 0;
  if (const int e = move_replacing(out.temp, out.rename_to); e != 0) {
    abandon_output(out);
    return e;
  }
  forget_temp_file(out.temp_slot);
  out.temp.clear();
  out.temp_slot = -1;
  out.rename_to.clear();
  return 0;
}

}  // namespace

// ---- Whole files ----

ErrorText write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  OutputFile out;
  if (const int e = open_output(utf8_of(target), false, out); e != 0) return error_text(e);
  if (const int e = write_all(out.fd, bytes.data(), bytes.size()); e != 0) {
    abandon_output(out);
    return error_text(e);
  }
  if (const int e = finish_output(out); e != 0) return error_text(e);
  return {};
}

ErrorText write_file_replacing(const std::string& path, std::string_view bytes) {
  ReplacingFile file;
  if (ErrorText err = file.open(path); !err.empty()) return err;
  if (!file.write(bytes.data(), bytes.size())) return file.error();
  return file.commit();
}

// ---- ReplacingFile ----

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() { abandon_output(out_); }

void ReplacingFile::fail(int errnum) {
  if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(errnum);
  discard();
}

ErrorText ReplacingFile::open(const std::string& path) {
  discard();
  error_.clear();
  buffered_ = 0;
  target_ = path;
  if (path.empty() || path.back() == '/' || path.back() == '\\') {
    fail(path.empty() ? ENOENT : EISDIR);
    return error_;
  }
  if (const int e = open_output(path, true, out_); e != 0) {
    fail(e);
    return error_;
  }
  return {};
}

bool ReplacingFile::flush_buffer() {
  if (const int e = write_all(out_.fd, buffer_, buffered_); e != 0) {
    fail(e);
    return false;
  }
  buffered_ = 0;
  return true;
}

bool ReplacingFile::write(const void* data, size_t size) {
  if (out_.fd < 0) {
    if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(EBADF);
    return false;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffered_ + size <= sizeof buffer_) {
    std::memcpy(buffer_ + buffered_, bytes, size);
    buffered_ += size;
    return true;
  }
  if (!flush_buffer()) return false;
  if (size < sizeof buffer_) {
    std::memcpy(buffer_, bytes, size);
    buffered_ = size;
    return true;
  }
  if (const int e = write_all(out_.fd, bytes, size); e != 0) {
    fail(e);
    return false;
  }
  return true;
}

ErrorText ReplacingFile::commit() {
  if (out_.fd < 0) {
    if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(EBADF);
    return error_;
  }
  if (!flush_buffer()) return error_;
  if (const int e = finish_output(out_); e != 0) {
    fail(e);
    return error_;
  }
  return {};
}

// ---- OutputGroup ----

OutputGroup::~OutputGroup() {
  for (Entry& e : entries_) {
    if (e.staging.empty()) continue;
    ::DeleteFileW(win::widen(e.staging).c_str());
    forget_temp_file(e.slot);
  }
}

ErrorText OutputGroup::add(const std::string& target, std::string& staging) {
  const auto refuse = [&](int e) { return "無法建立 " + target + "：" + error_text(e); };
  if (target.empty() || target.back() == '/' || target.back() == '\\')
    return refuse(target.empty() ? ENOENT : EISDIR);
  const OutputTarget where = resolve_output(target);
  if (where.error != 0) return "無法建立 " + target + "：" + output_refusal(where);
  Entry entry;
  entry.shown = target;
  std::filesystem::path folder = folder_of(target);
  if (where.way == OutputWay::Replace) {
    if (where.exists) {
      if (const int e = read_only_error(where.path); e != 0) return refuse(e);
    }
    entry.rename_to = where.path;
    folder = folder_of(where.path);
  } else {
    entry.write_into = where;
    // A device has no folder for files: stage in the system's temporary folder.
    std::error_code ec;
    folder = std::filesystem::temp_directory_path(ec);
    if (ec) return refuse(EIO);
  }
  OutputFile file;
  if (const int e = create_temp_file(folder, file); e != 0) return refuse(e);
  ::_close(file.fd);
  entry.staging = file.temp;
  entry.slot = file.temp_slot;
  staging = entry.staging;
  entries_.push_back(std::move(entry));
  return {};
}

namespace {

// Copies the file at `from` into the device at `to`; 0 or the errno.
int copy_into(const std::string& from, const std::string& to) {
  const int in = open_wide(from, _O_RDONLY);
  if (in < 0) return errno;
  const int out = open_wide(to, _O_WRONLY | _O_TRUNC);
  if (out < 0) {
    const int e = errno;
    ::_close(in);
    return e;
  }
  int err = 0;
  char buf[65536];
  for (;;) {
    const int n = ::_read(in, buf, sizeof buf);
    if (n < 0) err = errno;
    if (n <= 0) break;
    if ((err = write_all(out, buf, size_t(n))) != 0) break;
  }
  ::_close(in);
  if (::_close(out) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace

ErrorText OutputGroup::publish() {
  if (ErrorText refused = all_or_nothing_error(); !refused.empty()) return refused;
  // Everything is on the disk before the first move, so the moves follow each other closely.
  for (const Entry& e : entries_) {
    const int fd = open_wide(e.staging, _O_RDWR);
    if (fd < 0 || ::_commit(fd) != 0) {
      const int err = errno;
      if (fd >= 0) ::_close(fd);
      return "無法建立 " + e.shown + "：" + error_text(err);
    }
    ::_close(fd);
  }
  for (Entry& e : entries_) {
    const int err = e.rename_to.empty() ? copy_into(e.staging, e.shown) : move_replacing(e.staging, e.rename_to);
    if (err != 0) return "無法建立 " + e.shown + "：" + error_text(err);
    if (e.rename_to.empty()) ::DeleteFileW(win::widen(e.staging).c_str());
    forget_temp_file(e.slot);
    e.staging.clear();
  }
  return {};
}

// ---- New names ----

int write_new_file_exclusive(const std::filesystem::path& target, std::string_view bytes) {
  OutputFile tmp;
  if (const int e = create_temp_file(folder_of(target), tmp); e != 0) return e;
  int err = write_all(tmp.fd, bytes.data(), bytes.size());
  if (err == 0 && ::_commit(tmp.fd) != 0) err = errno != 0 ? errno : EIO;
  if (::_close(tmp.fd) != 0 && err == 0) err = errno;
  tmp.fd = -1;
  if (err == 0) err = rename_to_new_name(path_from_utf8(tmp.temp), target);
  remove_temp(tmp);
  return err;
}

int rename_to_new_name(const std::filesystem::path& from, const std::filesystem::path& to) {
  // Without MOVEFILE_REPLACE_EXISTING the move fails when the name is taken.
  if (::MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH)) return 0;
  return win::last_errno();
}

// ---- Reading ----

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  const int fd = ::_wopen(file.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
  if (fd < 0) return std::nullopt;
  struct _stat64 st {};
  if (::_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    return std::nullopt;
  }
  std::string out;
  char buf[65536];
  for (;;) {
    const int n = ::_read(fd, buf, sizeof buf);
    if (n < 0) {
      ::_close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::_close(fd);
  return out;
}

}  // namespace lingban
