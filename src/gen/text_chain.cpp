// The word-chain generator. The order of the random draws below is part of what a seed means:
// changing it changes every board a user has ever noted down, so it is kept exactly as written.

#include "gen/text_chain.h"

#include <algorithm>
#include <numeric>

#include "gen/text_code_set.h"

namespace lingban {

namespace {

using text_detail::CodeSet;
using text_detail::GlyphMemo;

// A single drawn character is taken from the most frequent remaining common characters only.
constexpr size_t COMMON_WINDOW = 120;
// Chance of a single-character step instead of a word step.
constexpr double SINGLE_CHAR_CHANCE = 0.12;
// Chance of moving on to another topic after an accepted word.
constexpr double TOPIC_MOVE_CHANCE = 0.28;
// Chance of preferring a neighbouring topic when moving.
constexpr double NEIGHBOUR_CHANCE = 0.5;

class ChainWalker {
 public:
  ChainWalker(const WordLibrary& library, const TextRequest& request, SplitMix64& g)
      : lib_(library), req_(request), g_(g), glyph_(request.has_glyph),
        reserved_glyph_(request.reserved_glyph ? request.reserved_glyph : request.has_glyph) {
    for (uint32_t cp : request.used) base_used_.insert(cp);
    used_ = base_used_;
  }

  std::vector<uint32_t> run() {
    const size_t target = req_.target;
    out_.reserve(target);

    // Prefix.
    for (uint32_t cp : req_.prefix) {
      if (out_.size() >= target) break;
      if (usable(cp)) append(cp);
    }
    const size_t prefix_len = out_.size();

    // Reserved words: only the glyph test; repeats are kept.
    size_t reserved_chars = 0;
    for (const Word& word : req_.reserved_words) {
      Word kept;
      for (uint32_t cp : word) {
        if (reserved_glyph_ && reserved_glyph_(cp)) kept.push_back(cp);
      }
      if (kept.empty()) continue;
      for (uint32_t cp : kept) used_.insert(cp);
      reserved_chars += kept.size();
      reserved_.push_back(std::move(kept));
    }

    const size_t chain_target = target - std::min(target - prefix_len, reserved_chars);

    // Topics and their pending words.
    for (size_t t = 0; t < lib_.topics.size(); ++t) {
      if (!req_.daily || lib_.topics[t].life) chosen_.push_back(t);
    }
    pending_.resize(chosen_.size());
    refill_pending();
    current_ = chosen_.empty() ? 0 : static_cast<size_t>(index_below(g_, chosen_.size()));

    common_ = lib_.common_chars;

    bool exhausted_before = false;
    size_t progress_mark = 0;
    while (out_.size() < chain_target) {
      collect_active(active_);
      if (!active_.empty() && fraction(g_) > SINGLE_CHAR_CHANCE) {
        word_step();
        continue;
      }
      if (single_char_step()) continue;
      // Every source is exhausted: start a pass that allows repeats, unless the previous
      // pass added nothing.
      if (exhausted_before && out_.size() <= progress_mark) break;
      exhausted_before = true;
      progress_mark = out_.size();
      used_ = base_used_;
      for (const Word& word : reserved_) {
        for (uint32_t cp : word) used_.insert(cp);
      }
      common_ = lib_.common_chars;
      fallback_.clear();
      fallback_built_ = false;
      refill_pending();
    }

    if (out_.size() > chain_target) out_.resize(chain_target);

    // Reserved words go whole at random positions after the prefix.
    const size_t len = out_.size();
    const size_t room = len > prefix_len ? len - prefix_len : 0;
    std::vector<std::pair<size_t, size_t>> placed;  // (position, word index)
    placed.reserve(reserved_.size());
    for (size_t i = 0; i < reserved_.size(); ++i) {
      placed.emplace_back(prefix_len + static_cast<size_t>(index_below(g_, room + 1)), i);
    }
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });

    std::vector<uint32_t> result;
    result.reserve(len + reserved_chars);
    size_t next = 0;
    for (size_t m = 0; m <= len; ++m) {
      while (next < placed.size() && placed[next].first == m) {
        const Word& word = reserved_[placed[next].second];
        result.insert(result.end(), word.begin(), word.end());
        ++next;
      }
      if (m < len) result.push_back(out_[m]);
    }
    if (result.size() > target) result.resize(target);
    return result;
  }

 private:
  bool usable(uint32_t cp) { return is_cjk(cp) && !used_.contains(cp) && glyph_(cp); }

  void append(uint32_t cp) {
    out_.push_back(cp);
    used_.insert(cp);
  }

  void refill_pending() {
    for (size_t t = 0; t < chosen_.size(); ++t) {
      std::vector<uint32_t>& list = pending_[t];
      list.resize(lib_.topics[chosen_[t]].words.size());
      std::iota(list.begin(), list.end(), 0u);
      shuffle(g_, list);
    }
  }

  void collect_active(std::vector<size_t>& active) const {
    active.clear();
    for (size_t t = 0; t < pending_.size(); ++t) {
      if (!pending_[t].empty()) active.push_back(t);
    }
  }

  // Every character usable and none twice within the word.
  bool acceptable(const Word& word) {
    for (size_t i = 0; i < word.size(); ++i) {
      if (!usable(word[i])) return false;
      for (size_t j = 0; j < i; ++j) {
        if (word[j] == word[i]) return false;
      }
    }
    return true;
  }

  void word_step() {
    if (pending_[current_].empty()) {
      current_ = active_[static_cast<size_t>(index_below(g_, active_.size()))];
    }
    std::vector<uint32_t>& list = pending_[current_];
    const Topic& topic = lib_.topics[chosen_[current_]];
    while (!list.empty()) {
      const Word& word = topic.words[list.back()];
      list.pop_back();
      if (!acceptable(word)) continue;
      for (uint32_t cp : word) append(cp);
      if (fraction(g_) < TOPIC_MOVE_CHANCE) current_ = next_topic(current_);
      return;
    }
    current_ = next_topic(current_);
  }

  size_t next_topic(size_t a) {
    std::vector<size_t> active;
    collect_active(active);
    if (active.empty()) return a;
    if (fraction(g_) < NEIGHBOUR_CHANCE) {
      std::vector<size_t> neighbours;
      for (size_t d : active) {
        if (d != a && (d + 1 == a || a + 1 == d)) neighbours.push_back(d);
      }
      if (!neighbours.empty()) {
        return neighbours[static_cast<size_t>(index_below(g_, neighbours.size()))];
      }
    }
    return active[static_cast<size_t>(index_below(g_, active.size()))];
  }

  // False when the common list and the fallback list are both exhausted (and no topic is left).
  bool single_char_step() {
    while (!common_.empty()) {
      const size_t window = std::min(common_.size(), COMMON_WINDOW);
      const size_t idx = static_cast<size_t>(index_below(g_, window));
      const uint32_t cp = common_[idx];
      common_.erase(common_.begin() + static_cast<std::ptrdiff_t>(idx));
      if (usable(cp)) {
        append(cp);
        return true;
      }
    }
    if (!active_.empty()) return true;  // the topics still have words: no character this time
    if (!fallback_built_) {
      if (!big5_loaded_) {
        big5_ = big5_fill(BIG5_FILL_USED);
        big5_loaded_ = true;
      }
      fallback_ = big5_;
      shuffle(g_, fallback_);
      fallback_built_ = true;
    }
    while (!fallback_.empty()) {
      const uint32_t cp = fallback_.back();
      fallback_.pop_back();
      if (usable(cp)) {
        append(cp);
        return true;
      }
    }
    return false;
  }

  const WordLibrary& lib_;
  const TextRequest& req_;
  SplitMix64& g_;
  GlyphMemo glyph_;
  HasGlyph reserved_glyph_;  // the reserved words' glyph query

  CodeSet base_used_, used_;
  std::vector<uint32_t> out_;
  std::vector<Word> reserved_;
  std::vector<size_t> chosen_;                 // library topic index per chosen position
  std::vector<std::vector<uint32_t>> pending_; // word indices, taken from the back
  std::vector<size_t> active_;                 // chosen positions with pending words
  size_t current_ = 0;
  std::vector<uint32_t> common_;
  std::vector<uint32_t> big5_;
  bool big5_loaded_ = false;
  std::vector<uint32_t> fallback_;
  bool fallback_built_ = false;
};

}  // namespace

std::vector<uint32_t> generate_text(const WordLibrary& library, const TextRequest& request,
                                    SplitMix64& state) {
  ChainWalker walker(library, request, state);
  return walker.run();
}

}  // namespace lingban
