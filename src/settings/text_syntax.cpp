/*
 * Text helpers built around one UTF-8 decoder. Trimming, the well-formedness test and the
 * code-point list walk a text by the length decode_utf8_at reports, which is at least 1, so their
 * loops always move on. append_utf8 is the way back from code points to bytes, and word_to_utf8
 * repeats it over a list.
 */
#include "settings/text_syntax.h"

#include <cstdio>

#include <cstdint>

namespace lingban {

bool is_unicode_space(char32_t c) {
  if (c >= 0x09 && c <= 0x0D) return true;
  switch (c) {
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

char32_t decode_utf8_at(std::string_view text, size_t pos, size_t& length) {
  const auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  // pos must lie inside text; this byte is read without a check.
  const uint8_t b0 = byte(pos);
  // Set before any return, so a bad sequence advances the caller by one byte and decoding resumes
  // at the next.
  length = 1;
  if (b0 < 0x80) return b0;
  size_t need;
  char32_t cp;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    // For 神 (E7 A5 9E) cp starts at 7, becomes 0x1E5 with A5 and 0x795E with 9E.
    need = 2, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3, cp = b0 & 0x07, min = 0x10000;
  } else {
    return 0xFFFD;
  }
  if (pos + need >= text.size()) return 0xFFFD;
  for (size_t k = 1; k <= need; ++k) {
    const uint8_t b = byte(pos + k);
    if ((b & 0xC0) != 0x80) return 0xFFFD;
    cp = (cp << 6) | (b & 0x3F);
  }
  // These pass the byte tests above yet are not valid: E0 80 80 is overlong, ED A0 80 is the
  // surrogate U+D800, F4 90 80 80 is U+110000.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0xFFFD;
  length = need + 1;
  return cp;
}

std::string_view trim_unicode_space(std::string_view text) {
  // One forward pass: remember where the first and the last non-space characters are.
  size_t begin = text.size();
  size_t end = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t len = 1;
    const char32_t c = decode_utf8_at(text, pos, len);
    if (!is_unicode_space(c)) {
      if (begin == text.size()) begin = pos;
      end = pos + len;
    }
    pos += len;
  }
  if (begin >= end) return text.substr(0, 0);
  return text.substr(begin, end - begin);
}

bool is_well_formed_utf8(std::string_view text) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t len = 1;
    const char32_t c = decode_utf8_at(text, pos, len);
    if (c == 0xFFFD && len == 1) {
      // U+FFFD itself is three bytes long, so length 1 means a bad sequence.
      return false;
    }
    pos += len;
  }
  return true;
}

std::string blank_out(std::string_view text, std::string_view bad) {
  std::string out(text);
  for (char& c : out) {
    // Works on single bytes, so bad should hold ASCII only: those bytes never occur inside a
    // longer UTF-8 sequence.
    if (bad.find(c) != std::string_view::npos) c = ' ';
  }
  return out;
}

std::string join_texts(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i) out += separator;
    out += texts[i];
  }
  return out;
}

std::string fixed_decimals(double value, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

std::vector<uint32_t> utf8_code_points(std::string_view text) {
  std::vector<uint32_t> out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t len = 0;
    out.push_back(decode_utf8_at(text, i, len));
    i += len;
  }
  return out;
}

void append_utf8(std::string& out, uint32_t cp) {
  // Replaced before the width is chosen, so U+FFFD takes the three-byte branch and is written as
  // EF BF BD.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For U+00E9, 0xE9 >> 6 is 3, giving C3, and the low six bits, 0x29, give A9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string word_to_utf8(const std::vector<uint32_t>& word) {
  std::string out;
  out.reserve(word.size() * 3);
  for (const uint32_t cp : word) append_utf8(out, cp);
  return out;
}

}  // namespace lingban
