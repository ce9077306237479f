#include "platform/big5_text.h"

#include <iconv.h>

#include <cerrno>

namespace lingban {

std::optional<std::string> big5_to_utf8(std::string_view bytes) {
  iconv_t cd = ::iconv_open("UTF-8", "BIG5");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  // A Big5 pair becomes at most three UTF-8 bytes, an ASCII byte one: 2 bytes out per byte in
  // is always enough; a few spare bytes cover the empty text.
  out.resize(bytes.size() * 2 + 4);
  char* in = const_cast<char*>(bytes.data());
  size_t in_left = bytes.size();
  char* dst = out.data();
  size_t out_left = out.size();
  bool ok = true;
  while (in_left > 0) {
    if (::iconv(cd, &in, &in_left, &dst, &out_left) == static_cast<size_t>(-1)) {
      if (errno == E2BIG) {  // never expected with the size above; grow and go on
        const size_t used = out.size() - out_left;
        out.resize(out.size() * 2);
        dst = out.data() + used;
        out_left = out.size() - used;
        continue;
      }
      ok = false;  // EILSEQ: not Big5; EINVAL: cut off in the middle of a pair
      break;
    }
  }
  ::iconv_close(cd);
  if (!ok) return std::nullopt;
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace lingban
