/*
 * Gives each distinct character a slot in order of first use and splits the slot number into a
 * font and a one-byte code. write() turns the slots into fonts that share their glyph, encoding
 * and widths and differ in their ToUnicode map. It must follow the last code() call, or characters
 * added later have no mapping in the file.
 */
#include "pdf/pdf_font.h"

#include <algorithm>
#include <cstdio>

namespace lingban {

namespace {

// UTF-16BE of a code point as hexadecimal digits (a surrogate pair beyond the first plane).
std::string utf16_hex(char32_t c) {
  char buf[16];
  if (c < 0x10000) {
    std::snprintf(buf, sizeof buf, "%04X", unsigned(c));
  } else {
    // Example: U+20000 leaves 0x10000, whose upper ten bits are 0x40 and lower ten are 0, giving
    // D840 DC00.
    const unsigned v = unsigned(c) - 0x10000;
    std::snprintf(buf, sizeof buf, "%04X%04X", 0xD800 + (v >> 10), 0xDC00 + (v & 0x3FF));
  }
  return buf;
}

}  // namespace

TextCode TextLayerFonts::code(char32_t c) {
  // try_emplace leaves an existing entry alone, so a repeated character keeps its slot. Slot 300
  // becomes font 1, code 44.
  auto [it, added] = index_.try_emplace(c, chars_.size());
  if (added) chars_.push_back(c);
  return {it->second / 256, uint8_t(it->second % 256)};
}

std::string to_unicode_cmap(const std::vector<char32_t>& chars) {
  std::string s =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
      "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
  // Codes are one byte, so characters past the first 256 are ignored; a full font gives blocks of
  // 100, 100 and 56.
  const size_t n = std::min<size_t>(chars.size(), 256);
  // At most 100 entries per block.
  for (size_t first = 0; first < n; first += 100) {
    const size_t last = std::min(n, first + 100);
    s += std::to_string(last - first) + " beginbfchar\n";
    for (size_t i = first; i < last; ++i) {
      char code[8];
      std::snprintf(code, sizeof code, "<%02X>", unsigned(i));
      s += std::string(code) + " <" + utf16_hex(chars[i]) + ">\n";
    }
    s += "endbfchar\n";
  }
  s += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
  return s;
}

void TextLayerFonts::write(PdfObjects& pdf, const std::vector<size_t>& font_numbers) const {
  // Returning before the reservations keeps unused shared objects out of the file.
  if (font_count() == 0) return;
  // Shared by every font: one empty glyph under 256 names, their encoding and widths.
  const size_t glyph = pdf.reserve(), procs = pdf.reserve(), encoding = pdf.reserve(), widths = pdf.reserve();
  // The glyph only states its advance of 1000 units, which the 0.001 font matrix turns into one
  // text unit.
  pdf.put_stream(glyph, "", std::string_view("1000 0 d0"));
  std::string names = "<<", diffs = "<< /Type /Encoding /Differences [0", w = "[";
  for (int i = 0; i < 256; ++i) {
    names += " /g" + std::to_string(i) + " " + std::to_string(glyph) + " 0 R";
    diffs += " /g" + std::to_string(i);
    w += i ? " 1000" : "1000";
  }
  pdf.put(procs, names + " >>");
  pdf.put(encoding, diffs + "] >>");
  pdf.put(widths, w + "]");
  for (size_t f = 0; f < font_count(); ++f) {
    const size_t cmap = pdf.reserve();
    const auto begin = chars_.begin() + std::ptrdiff_t(f * 256);
    // The last font may be partly filled: 300 characters split into slots 0 to 255 and 256 to 299.
    const auto end = chars_.begin() + std::ptrdiff_t(std::min(chars_.size(), (f + 1) * 256));
    pdf.put_stream(cmap, "", to_unicode_cmap(std::vector<char32_t>(begin, end)));
    pdf.put(font_numbers[f],
            "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 0 0] /FontMatrix [0.001 0 0 0.001 0 0] /CharProcs " +
                std::to_string(procs) + " 0 R /Encoding " + std::to_string(encoding) +
                " 0 R /FirstChar 0 /LastChar 255 /Widths " + std::to_string(widths) + " 0 R /ToUnicode " +
                std::to_string(cmap) + " 0 R /Resources << >> >>");
  }
}

}  // namespace lingban
