/*
 * Keeps an ordered set of code points that grows as texts are noted, and turns it into the range
 * list a font atlas is built from. The noting methods return true when the set grew.
 */
#include "app/ui_glyphs.h"

#include "gen/word_library.h"

namespace lingban {

GlyphSet::GlyphSet() {
  auto add = [this](uint32_t a, uint32_t b) {
    for (uint32_t c = a; c <= b; ++c) cps_.insert(c);
  };
  // Printable ASCII and the replacement character; everything else comes from the texts noted.
  add(0x20, 0x7E);
  cps_.insert(0xFFFD);
}

bool GlyphSet::note_code_point(uint32_t cp) {
  // Refusing everything below 0x20 also keeps 0 out of the set, where ranges() would emit it as an
  // early terminator.
  if (cp < 0x20 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  return cps_.insert(cp).second;
}

bool GlyphSet::note(std::string_view utf8) {
  bool added = false;
  for (unsigned char ch : utf8) {
    // Nothing has been noted when the first non-ASCII byte turns up, so the whole text goes to the
    // decoder.
    if (ch >= 0x80) {
      for (uint32_t cp : utf8_code_points(utf8)) added |= note_code_point(cp);
      return added;
    }
  }
  for (unsigned char ch : utf8) added |= note_code_point(ch);
  return added;
}

std::vector<uint32_t> GlyphSet::ranges() const {
  std::vector<uint32_t> r;
  auto it = cps_.begin();
  while (it != cps_.end()) {
    const uint32_t first = *it;
    uint32_t last = first;
    // A new set plus 0x4E00 gives 0x20, 0x7E, 0x4E00, 0x4E00, 0xFFFD, 0xFFFD, 0.
    for (++it; it != cps_.end() && *it == last + 1; ++it) last = *it;
    r.push_back(first);
    r.push_back(last);
  }
  r.push_back(0);
  return r;
}

}  // namespace lingban
