#include "platform/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <vector>

namespace lingban {

namespace {

constexpr int MAX_LINKS = 40;  // as the kernel's own limit when it follows links

OutputTarget failed(int e) {
  OutputTarget t;
  t.error = e;
  return t;
}

OutputTarget through(const std::string& path, bool descriptor) {
  OutputTarget t{OutputWay::WriteThrough, path, true, 0, 0};
  t.through_descriptor = descriptor;
  return t;
}

// Links under /proc (/dev/stdout is one) name open descriptors rather than files: "pipe:[…]" or
// the file a descriptor had open. Writing through them reaches what the descriptor reaches.
bool names_a_descriptor(std::string_view path) { return path.substr(0, 6) == "/proc/" || path.substr(0, 8) == "/dev/fd/"; }

// 0 when the entry `st` at `path` may be used as the kernel's protected_symlinks and
// protected_fifos rules allow: its folder is not both sticky and writable by everybody, or the
// entry belongs to this user or to the folder's owner. EACCES when it may not, or the errno of
// examining the folder.
int planted_check(const std::string& path, const struct stat& st) {
  const std::filesystem::path here(path);
  const std::string folder = here.has_parent_path() ? here.parent_path().string() : ".";
  struct stat dir {};
  if (::stat(folder.c_str(), &dir) != 0) return errno;
  const bool shared = (dir.st_mode & S_ISVTX) != 0 && (dir.st_mode & S_IWOTH) != 0;
  if (!shared || st.st_uid == ::geteuid() || st.st_uid == dir.st_uid) return 0;
  return EACCES;
}

OutputTarget refused(int e, Planted kind, const std::string& entry) {
  OutputTarget t = failed(e);
  if (e == EACCES) {
    t.planted = kind;
    t.planted_path = entry;
  }
  return t;
}

}  // namespace

OutputTarget resolve_output(const std::string& path) {
  if (path.empty()) return failed(ENOENT);
  // Every hop is examined without following it: the kernel resolves the folders on the way (and
  // applies its own protections there), this loop the last name and each link it leads to.
  std::string p = path;
  for (int hop = 0; hop <= MAX_LINKS; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return OutputTarget{OutputWay::Replace, p, false, 0, 0};
      return failed(errno);
    }
    if (S_ISREG(st.st_mode)) return OutputTarget{OutputWay::Replace, p, true, unsigned(st.st_mode & 07777), 0};
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    if (!S_ISLNK(st.st_mode)) {
      if (const int e = planted_check(p, st); e != 0) return refused(e, Planted::PipeOrDevice, p);
      return through(p, false);
    }
    if (const int e = planted_check(p, st); e != 0) return refused(e, Planted::Link, p);
    if (names_a_descriptor(p)) {
      // A descriptor open on a folder cannot take bytes either.
      struct stat followed {};
      if (::stat(p.c_str(), &followed) == 0 && S_ISDIR(followed.st_mode)) return failed(EISDIR);
      return through(path, true);
    }
    std::vector<char> buf(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
    const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
    if (n < 0) return failed(errno);
    if (size_t(n) >= buf.size()) return failed(ENAMETOOLONG);
    const std::filesystem::path link_to(std::string(buf.data(), size_t(n)));
    const std::filesystem::path here(p);
    p = (link_to.is_absolute() || !here.has_parent_path()) ? link_to.string() : (here.parent_path() / link_to).string();
  }
  return failed(ELOOP);
}

bool is_standard_output(const std::string& path) {
  struct stat out {}, named {};
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::stat(path.c_str(), &named) != 0) return false;
  return out.st_dev == named.st_dev && out.st_ino == named.st_ino;
}

std::string standard_output_path() { return "/dev/stdout"; }

}  // namespace lingban
