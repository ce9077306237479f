// Small helpers shared by the text generator and the character assignment: a set of CJK code
// points with constant-time insertion and membership, and a memo of the font's glyph answers.
#pragma once

#include <cstdint>
#include <vector>

#include "gen/has_glyph.h"
#include "gen/word_library.h"

namespace lingban::text_detail {

// Membership of code points below CJK_END (every CJK character lies there). Code points above
// are never CJK, so they can never be chosen, and the set need not remember them.
class CodeSet {
 public:
  static constexpr uint32_t LIMIT = (CJK_END + 63) / 64 * 64;
  CodeSet() : bits_(LIMIT / 64, 0) {}
  bool contains(uint32_t cp) const {
    return cp < LIMIT && ((bits_[cp >> 6] >> (cp & 63)) & 1u) != 0;
  }
  void insert(uint32_t cp) {
    if (cp < LIMIT) bits_[cp >> 6] |= uint64_t{1} << (cp & 63);
  }

 private:
  std::vector<uint64_t> bits_;
};

// Asks the font once per CJK code point; the answer for anything else is asked every time.
class GlyphMemo {
 public:
  explicit GlyphMemo(const HasGlyph& has_glyph) : has_glyph_(has_glyph) {}
  bool operator()(uint32_t cp) {
    if (cp >= CodeSet::LIMIT) return has_glyph_ && has_glyph_(cp);
    if (known_.contains(cp)) return yes_.contains(cp);
    known_.insert(cp);
    const bool has = has_glyph_ && has_glyph_(cp);
    if (has) yes_.insert(cp);
    return has;
  }

 private:
  const HasGlyph& has_glyph_;
  CodeSet known_, yes_;
};

}  // namespace lingban::text_detail
