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

// Links under /proc (/dev/stdout is one) name open descriptors rather than files: "pipe:[…]" or
// the file a descriptor had open. Writing through them reaches what the descriptor reaches.
bool names_a_descriptor(std::string_view path) { return path.substr(0, 6) == "/proc/" || path.substr(0, 8) == "/dev/fd/"; }

}  // namespace

OutputTarget resolve_output(const std::string& path) {
  if (path.empty()) return failed(ENOENT);
  struct stat followed {};
  const bool reachable = ::stat(path.c_str(), &followed) == 0;
  if (reachable && S_ISDIR(followed.st_mode)) return failed(EISDIR);
  if (reachable && !S_ISREG(followed.st_mode)) return OutputTarget{OutputWay::WriteThrough, path, true, 0, 0};

  std::string p = path;
  for (int hop = 0; hop <= MAX_LINKS; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno == ENOENT) return OutputTarget{OutputWay::Replace, p, false, 0, 0};
      return failed(errno);
    }
    if (S_ISREG(st.st_mode)) return OutputTarget{OutputWay::Replace, p, true, unsigned(st.st_mode & 07777), 0};
    if (S_ISDIR(st.st_mode)) return failed(EISDIR);
    if (!S_ISLNK(st.st_mode)) return OutputTarget{OutputWay::WriteThrough, p, true, 0, 0};
    if (names_a_descriptor(p)) return OutputTarget{OutputWay::WriteThrough, path, true, 0, 0};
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

}  // namespace lingban
