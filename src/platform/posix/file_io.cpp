// Sections:
//   Temporary files   – creation (after removing stale ones) and removal, noted for signals
//   Outputs           – opening a target as output_target.h says, finishing and abandoning it
//   Whole files       – write_file_atomically, write_file_replacing
//   ReplacingFile
//   OutputGroup
//   New names         – write_new_file_exclusive, rename_to_new_name
//   Reading
#include "platform/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error_text.h"
#include "platform/open_temp_files.h"
#include "platform/output_target.h"
#include "platform/stale_temp_files.h"

namespace lingban {

namespace {

// ---- Temporary files ----

std::filesystem::path folder_of(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// Creates a new temporary file in `folder` with the given mode and notes it for the signal
// handlers. 0 on success (out.fd, out.temp and out.temp_slot set), else the errno.
int create_temp_file(const std::filesystem::path& folder, mode_t mode, OutputFile& out) {
  (void)remove_stale_temp_files(folder);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = (folder / new_temp_file_name()).string();
    // Noted before it exists, so that no moment has the file on disk and unknown to the handler.
    const int slot = note_temp_file(temp.c_str());
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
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
  ::unlink(out.temp.c_str());
  forget_temp_file(out.temp_slot);
  out.temp.clear();
  out.temp_slot = -1;
}

// Writes all of `size` bytes; 0 or the errno of the failure.
int write_all(int fd, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<size_t>(n);
  }
  return 0;
}

void sync_folder(const std::filesystem::path& folder) {
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
}

// ---- Outputs ----

void abandon_output(OutputFile& out) {
  if (out.fd >= 0) {
    ::close(out.fd);
    out.fd = -1;
  }
  remove_temp(out);
  out.rename_to.clear();
}

// Opens the device or pipe a target writes straight into: as cp does, truncating (a pipe waits
// for a reader). The entry resolve_output examined is opened without following a link, so a link
// put in its place since then is not followed unchecked. A descriptor or the errno.
int open_write_through(const OutputTarget& target) {
  const int nofollow = target.through_descriptor ? 0 : O_NOFOLLOW;
  const int fd = ::open(target.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC | nofollow);
  return fd >= 0 ? fd : -errno;
}

// Opens `path` for writing. Empty, or the reason it cannot be written (output_refusal's text).
// `refuse_read_only`: a regular target the user may not write stays untouched, although its
// folder would allow a rename.
ErrorText open_output(const std::string& path, bool refuse_read_only, OutputFile& out) {
  abandon_output(out);
  const OutputTarget target = resolve_output(path);
  if (target.error != 0) return output_refusal(target);
  if (target.way == OutputWay::WriteThrough) {
    const int fd = open_write_through(target);
    if (fd < 0) return error_text(-fd);
    out.fd = fd;
    return {};
  }
  if (refuse_read_only && target.exists && ::access(target.path.c_str(), W_OK) != 0 && errno != ENOENT) {
    return error_text(errno);
  }
  if (const int e = create_temp_file(folder_of(target.path), 0666, out); e != 0) return error_text(e);
  // Keep the permissions of the file being replaced.
  if (target.exists) (void)::fchmod(out.fd, target.mode);
  out.rename_to = target.path;
  return {};
}

// Syncs, closes and renames. 0 or the errno, after abandoning the output.
int finish_output(OutputFile& out) {
  const bool through = out.temp.empty();
  // Devices and pipes cannot be synced; what matters there is that every write succeeded.
  if (::fsync(out.fd) != 0 && !(through && (errno == EINVAL || errno == EROFS || errno == ENOTSUP))) {
    const int e = errno;
    abandon_output(out);
    return e;
  }
  const int closed = ::close(out.fd);
  out.fd = -1;
  if (closed != 0) {
    const int e = errno;
    abandon_output(out);
    return e;
  }
  if (through) return 0;
  if (::rename(out.temp.c_str(), out.rename_to.c_str()) != 0) {
    const int e = errno;
    abandon_output(out);
    return e;
  }
  forget_temp_file(out.temp_slot);
  out.temp.clear();
  out.temp_slot = -1;
  // Make the rename itself durable; a failure here leaves the new file in place anyway.
  sync_folder(folder_of(out.rename_to));
  out.rename_to.clear();
  return 0;
}

}  // namespace

// ---- Whole files ----

ErrorText write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  OutputFile out;
  if (ErrorText e = open_output(target.string(), false, out); !e.empty()) return e;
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

void ReplacingFile::fail(int errnum) { fail_because(error_text(errnum)); }

void ReplacingFile::fail_because(const ErrorText& reason) {
  if (error_.empty()) error_ = "無法建立 " + target_ + "：" + reason;
  discard();
}

ErrorText ReplacingFile::open(const std::string& path) {
  discard();
  error_.clear();
  buffered_ = 0;
  target_ = path;
  if (path.empty() || path.back() == '/') {
    fail(path.empty() ? ENOENT : EISDIR);
    return error_;
  }
  if (ErrorText e = open_output(path, true, out_); !e.empty()) {
    fail_because(e);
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
    ::unlink(e.staging.c_str());
    forget_temp_file(e.slot);
  }
}

ErrorText OutputGroup::add(const std::string& target, std::string& staging) {
  const auto refuse = [&](int e) { return "無法建立 " + target + "：" + error_text(e); };
  if (target.empty() || target.back() == '/') return refuse(target.empty() ? ENOENT : EISDIR);
  const OutputTarget where = resolve_output(target);
  if (where.error != 0) return "無法建立 " + target + "：" + output_refusal(where);
  Entry entry;
  entry.shown = target;
  std::filesystem::path folder = folder_of(target);
  if (where.way == OutputWay::Replace) {
    if (where.exists && ::access(where.path.c_str(), W_OK) != 0 && errno != ENOENT) return refuse(errno);
    entry.rename_to = where.path;
    entry.keep_mode = where.exists;
    entry.mode = where.mode;
    folder = folder_of(where.path);
  } else {
    entry.write_into = where;
    // A device's folder (/dev) is no place for files: stage in the system's temporary folder.
    std::error_code ec;
    folder = std::filesystem::temp_directory_path(ec);
    if (ec) return refuse(ec.value());
  }
  OutputFile file;
  if (const int e = create_temp_file(folder, 0666, file); e != 0) return refuse(e);
  ::close(file.fd);
  entry.staging = file.temp;
  entry.slot = file.temp_slot;
  staging = entry.staging;
  entries_.push_back(std::move(entry));
  return {};
}

namespace {

// Copies the file at `from` into the device or pipe `to`; 0 or the errno.
int copy_into(const std::string& from, const OutputTarget& to) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  const int out = open_write_through(to);
  if (out < 0) {
    ::close(in);
    return -out;
  }
  int err = 0;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    if (n <= 0) break;
    if ((err = write_all(out, buf, size_t(n))) != 0) break;
  }
  ::close(in);
  if (::close(out) != 0 && err == 0) err = errno;
  return err;
}

}  // namespace

ErrorText OutputGroup::publish() {
  if (ErrorText refused = all_or_nothing_error(); !refused.empty()) return refused;
  // Everything is on the disk before the first rename, so the renames follow each other closely.
  for (const Entry& e : entries_) {
    const int fd = ::open(e.staging.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      const int err = errno;
      if (fd >= 0) ::close(fd);
      return "無法建立 " + e.shown + "：" + error_text(err);
    }
    ::close(fd);
    if (e.keep_mode) (void)::chmod(e.staging.c_str(), e.mode);
  }
  for (Entry& e : entries_) {
    const int err = e.rename_to.empty() ? copy_into(e.staging, e.write_into)
                                        : (::rename(e.staging.c_str(), e.rename_to.c_str()) == 0 ? 0 : errno);
    if (err != 0) return "無法建立 " + e.shown + "：" + error_text(err);
    if (e.rename_to.empty()) ::unlink(e.staging.c_str());
    forget_temp_file(e.slot);
    e.staging.clear();
  }
  for (const Entry& e : entries_) {
    if (!e.rename_to.empty()) sync_folder(folder_of(e.rename_to));
  }
  return {};
}

// ---- New names ----

int write_new_file_exclusive(const std::filesystem::path& target, std::string_view bytes) {
  OutputFile tmp;
  if (const int e = create_temp_file(folder_of(target), 0644, tmp); e != 0) return e;
  int err = write_all(tmp.fd, bytes.data(), bytes.size());
  if (err == 0 && ::fsync(tmp.fd) != 0) err = errno != 0 ? errno : EIO;
  if (::close(tmp.fd) != 0 && err == 0) err = errno;
  tmp.fd = -1;
  if (err == 0) err = rename_to_new_name(tmp.temp, target);
  remove_temp(tmp);
  return err;
}

int rename_to_new_name(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
  // File systems without that rename: link to the new name (which fails if it is taken), then
  // drop the old one; without hard links either, rename after checking the name is still free.
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return 0;
  }
  const int err = errno;
  if (err != EPERM && err != EOPNOTSUPP && err != ENOSYS) return err;
  struct stat st {};
  if (::lstat(to.c_str(), &st) == 0) return EEXIST;
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// ---- Reading ----

int open_regular_file(const std::filesystem::path& file) {
  // A look before opening keeps devices from being opened at all (opening some has effects);
  // the check on the open descriptor is the one that counts, since the entry may change between.
  struct stat st {};
  if (::stat(file.c_str(), &st) != 0) return -1;
  if (!S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return -1;
  }
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int err = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    ::close(fd);
    errno = err;
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    const int err = errno;
    ::close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  const int fd = open_regular_file(file);
  if (fd < 0) return std::nullopt;
  std::string out;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

}  // namespace lingban
