// Word-library and common-character parsers on arbitrary bytes: no crash, no undefined
// behaviour, and the invariants of the parsed record hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "gen/word_library.h"
#include "settings/text_syntax.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const lingban::WordLibrary lib = lingban::parse_word_library(text);
  // A topic must not survive parsing without words, and a word must hold at least one character,
  // all of them CJK, whatever the input bytes were.
  for (const lingban::Topic& t : lib.topics) {
    if (t.words.empty()) std::abort();
    for (const lingban::Word& w : t.words) {
      if (w.empty()) std::abort();
      for (uint32_t cp : w) {
        if (!lingban::is_cjk(cp)) std::abort();
      }
    }
  }
  // A set drops repeats, so equal sizes prove that no must-appear word is listed twice.
  if (std::set<lingban::Word>(lib.must_appear.begin(), lib.must_appear.end()).size() !=
      lib.must_appear.size()) {
    std::abort();
  }
  const std::vector<uint32_t> common = lingban::parse_common_chars(text);
  if (std::set<uint32_t>(common.begin(), common.end()).size() != common.size()) std::abort();
  for (const lingban::Word& w : lingban::split_words(text)) {
    if (w.empty()) std::abort();
  }
  // Decoding and encoding again must restore the exact bytes. This is asked only of well-formed
  // text, since malformed bytes stand for no code point that could be encoded back.
  if (lingban::is_well_formed_utf8(text)) {
    std::string round;
    for (uint32_t cp : lingban::utf8_code_points(text)) lingban::append_utf8(round, cp);
    if (round != text) std::abort();
  }
  return 0;
}
