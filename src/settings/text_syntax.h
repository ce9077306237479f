// Small text helpers shared by the file readers and the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

// Unicode white space: tab, line feed, vertical tab, form feed, carriage return, space, U+0085,
// U+00A0, U+1680, U+2000–U+200A, U+2028, U+2029, U+202F, U+205F and the ideographic space U+3000.
bool is_unicode_space(char32_t c);

// `text` without Unicode white space at either end. Bytes that are not valid UTF-8 count as
// ordinary characters. Linear in the length of the text.
std::string_view trim_unicode_space(std::string_view text);

// True when `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool is_well_formed_utf8(std::string_view text);

// Decodes one UTF-8 sequence at `pos`. Returns the code point and sets `length` to the bytes it
// takes; a byte that does not start a valid sequence gives U+FFFD with length 1.
char32_t decode_utf8_at(std::string_view text, size_t pos, size_t& length);

// Calls `each(part)` for every part of `text` between the separators, in order: "a,,b" gives
// "a", "" and "b"; an empty text gives one empty part. Linear in the length of the text.
template <typename F>
void for_each_part(std::string_view text, char separator, F&& each) {
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(separator, start);
    if (at == std::string_view::npos) {
      each(text.substr(start));
      return;
    }
    each(text.substr(start, at - start));
    start = at + 1;
  }
}

// Calls `each(line)` for every line of `text`, in order, without its line end. A line ends with
// a line feed, a carriage return and line feed, or a carriage return alone (old Mac files), so
// "a\rb\r\nc\n" gives "a", "b" and "c"; text after the last line end is one more line, and an
// empty text gives none. Linear in the length of the text.
template <typename F>
void for_each_line(std::string_view text, F&& each) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) {
      each(text.substr(start));
      return;
    }
    each(text.substr(start, end - start));
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
  }
}

// `text` with every byte that occurs in `bad` replaced by a space (for values that must stay on
// one line of a file: blank_out(text, "\r\n")).
std::string blank_out(std::string_view text, std::string_view bad);

// Code points of a text; each malformed byte sequence becomes U+FFFD.
std::vector<uint32_t> utf8_code_points(std::string_view text);
// Appends the UTF-8 encoding of one code point (U+FFFD for a surrogate or a value past U+10FFFF).
void append_utf8(std::string& out, uint32_t cp);
// A word (or any code-point list) as UTF-8 text.
std::string word_to_utf8(const std::vector<uint32_t>& word);

// The texts one after another with `separator` between them ("" for none).
std::string join_texts(const std::vector<std::string>& texts, std::string_view separator);

// `value` with exactly `decimals` digits after the point, as printf's "%.*f" writes it (the C
// locale's point; the program never changes the numeric locale).
std::string fixed_decimals(double value, int decimals);

}  // namespace lingban
