// The invisible text layer of vector pages: every drawn character is also written as text in
// rendering mode 3 (neither filled nor stroked), so viewers and pdftotext find it, while the
// visible character stays the outline drawn beside it. The font is a Type3 font whose glyphs draw
// nothing and whose ToUnicode map turns its one-byte codes back into the characters; more than
// 256 distinct characters take several such fonts (/T0, /T1, ...). Being Type3, nothing has to be
// embedded or found on the reader's machine. Nothing here fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "pdf/pdf_objects.h"

namespace lingban {

// Where one character lives in the text layer's fonts.
struct TextCode {
  size_t font = 0;   // /T{font}
  uint8_t code = 0;  // the byte shown
};

class TextLayerFonts {
 public:
  // The character's font and code, given out in order of first use.
  TextCode code(char32_t c);
  // How many fonts the characters so far need.
  size_t font_count() const { return (chars_.size() + 255) / 256; }
  // Writes the fonts; `font_numbers[i]` must be reserved for /T{i}, one per font_count().
  void write(PdfObjects& pdf, const std::vector<size_t>& font_numbers) const;

 private:
  std::vector<char32_t> chars_;  // in order of first use
  std::unordered_map<char32_t, size_t> index_;
};

// The ToUnicode CMap of the one-byte codes 0 .. chars.size() − 1 (at most 256) for `chars`.
std::string to_unicode_cmap(const std::vector<char32_t>& chars);

}  // namespace lingban
