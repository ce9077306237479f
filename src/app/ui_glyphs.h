// The characters the interface font atlas must hold. The atlas is built from exactly these (a
// full Chinese range would take most of a second and a huge texture), and rebuilt whenever new
// characters show up: texts of the program itself (collected from its sources at build time),
// settings texts, the status line and whatever the user types.
#pragma once

#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

namespace lingban {

class GlyphSet {
 public:
  // Starts with printable ASCII and U+FFFD.
  GlyphSet();
  // Adds the characters of a UTF-8 text; true when at least one was new. Characters of every
  // plane count (the toolkit is built with 32-bit characters); control characters and lone
  // surrogates are skipped.
  bool note(std::string_view utf8);
  bool note_code_point(uint32_t cp);
  bool contains(uint32_t cp) const { return cps_.count(cp) != 0; }
  size_t size() const { return cps_.size(); }
  // Zero-terminated list of inclusive [first, last] pairs, as the atlas builder takes them.
  std::vector<uint32_t> ranges() const;

 private:
  std::set<uint32_t> cps_;
};

// Non-ASCII characters of the program's own sources (generated at build time).
std::string_view ui_source_text();

}  // namespace lingban
