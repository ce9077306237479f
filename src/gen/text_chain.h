// The word-chain text generator: the ordered character sequence that fills a board in the
// ordinary arrangement, walking the word library topic by topic so that neighbouring characters
// often form words.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "gen/has_glyph.h"
#include "gen/split_mix.h"
#include "gen/word_library.h"

namespace lingban {

struct TextRequest {
  std::vector<uint32_t> prefix;      // characters to put first, in order (or empty)
  std::vector<Word> reserved_words;  // inserted whole, each as one contiguous run
  std::set<uint32_t> used;           // characters that must not be generated
  HasGlyph has_glyph;                // the board font's glyph query (empty: no glyph at all)
  HasGlyph reserved_glyph;           // the query for the reserved words; empty: has_glyph
  size_t target = 0;                 // number of characters wanted
  bool daily = false;                // use only the topics marked daily-life
};

// At most `target` characters. Every random choice is drawn from `state`, advanced in place, in
// a fixed order: the same library, request and state always give the same sequence.
std::vector<uint32_t> generate_text(const WordLibrary& library, const TextRequest& request,
                                    SplitMix64& state);

}  // namespace lingban
