#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/error_text.h"

namespace lingban {

namespace {

// A short name, independent of the target's (which may already be near the length limit).
std::string temp_name() {
  static std::atomic<uint64_t> counter{0};
  const uint64_t n = counter.fetch_add(1);
  const auto ticks = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  return ".lingban-" + std::to_string(::getpid()) + "-" + std::to_string(n) + "-" +
         std::to_string(ticks % 1000000007ULL) + ".tmp";
}

std::filesystem::path folder_of(const std::filesystem::path& target) {
  return target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
}

// Creates a new temporary file in `folder` with the given mode. Returns the descriptor and sets
// `temp`, or returns -errno.
int create_temp_file(const std::filesystem::path& folder, mode_t mode, std::filesystem::path& temp) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temp = folder / temp_name();
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return fd;
    if (errno != EEXIST) return -errno;
  }
  temp.clear();
  return -EEXIST;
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

ErrorText failure(int e) { return error_text(e); }

}  // namespace

ErrorText write_file_atomically(const std::filesystem::path& target, std::string_view bytes) {
  const std::filesystem::path folder = folder_of(target);
  std::filesystem::path temp;
  const int fd = create_temp_file(folder, 0666, temp);
  if (fd < 0) return failure(-fd);

  const auto give_up = [&](int e) {
    ::close(fd);
    ::unlink(temp.c_str());
    return failure(e);
  };
  if (const int e = write_all(fd, bytes.data(), bytes.size()); e != 0) return give_up(e);
  if (::fsync(fd) != 0) return give_up(errno);
  if (::close(fd) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return failure(e);
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    ::unlink(temp.c_str());
    return failure(e);
  }
  // Make the rename itself durable; a failure here leaves the new file in place anyway.
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
  return {};
}

// ---- ReplacingFile ----

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

void ReplacingFile::fail(int errnum) {
  if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(errnum);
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
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    fail(EISDIR);
    return error_;
  }
  // A target the user may not write stays untouched, although its folder would allow a rename.
  if (exists && ::access(path.c_str(), W_OK) != 0 && errno != ENOENT) {
    fail(errno);
    return error_;
  }
  std::filesystem::path temp;
  const int fd = create_temp_file(folder_of(std::filesystem::path(path)), 0666, temp);
  if (fd < 0) {
    fail(-fd);
    return error_;
  }
  fd_ = fd;
  temp_ = temp.string();
  // Keep the permissions of the file being replaced.
  if (exists && S_ISREG(st.st_mode)) (void)::fchmod(fd_, st.st_mode & 07777);
  return {};
}

bool ReplacingFile::flush_buffer() {
  if (const int e = write_all(fd_, buffer_, buffered_); e != 0) {
    fail(e);
    return false;
  }
  buffered_ = 0;
  return true;
}

bool ReplacingFile::write(const void* data, size_t size) {
  if (fd_ < 0) {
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
  if (const int e = write_all(fd_, bytes, size); e != 0) {
    fail(e);
    return false;
  }
  return true;
}

ErrorText ReplacingFile::commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(EBADF);
    return error_;
  }
  if (!flush_buffer()) return error_;
  if (::fsync(fd_) != 0) {
    fail(errno);
    return error_;
  }
  if (::close(fd_) != 0) {
    fd_ = -1;
    fail(errno);
    return error_;
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    fail(errno);
    return error_;
  }
  temp_.clear();
  return {};
}

ErrorText write_file_replacing(const std::string& path, std::string_view bytes) {
  ReplacingFile file;
  if (ErrorText err = file.open(path); !err.empty()) return err;
  if (!file.write(bytes.data(), bytes.size())) return file.error();
  return file.commit();
}

// ---- Exclusive creation ----

int write_new_file_exclusive(const std::filesystem::path& target, std::string_view bytes) {
  std::filesystem::path tmp;
  const int fd = create_temp_file(folder_of(target), 0644, tmp);
  if (fd < 0) return -fd;
  int err = write_all(fd, bytes.data(), bytes.size());
  if (err == 0 && ::fsync(fd) != 0) err = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && err == 0) err = errno;
  if (err == 0 && ::link(tmp.c_str(), target.c_str()) != 0) {
    err = errno;
    // Folders that cannot hold hard links: rename after checking the name is still free.
    if (err == EPERM || err == EOPNOTSUPP || err == ENOSYS) {
      struct stat st {};
      if (::lstat(target.c_str(), &st) == 0) {
        err = EEXIST;
      } else {
        err = ::rename(tmp.c_str(), target.c_str()) == 0 ? 0 : errno;
      }
    }
  }
  ::unlink(tmp.c_str());
  return err;
}

// ---- Reading ----

std::optional<std::string> read_whole_file(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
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
