// The shared context of the self-check: built-in word sources, the font, remembered texts and
// boards, and the small helpers the checks share.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <utility>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"
#include "gen/text_chain.h"
#include "layout/layout_params.h"
#include "layout/placement.h"
#include "platform/display.h"
#include "selftest/checks.h"

namespace lingban::selftest {

float screen_density() { return px_per_mm_from_metrics(SCREEN_WIDTH_MM, static_cast<int>(SCREEN_W)); }

BoardSettings base_settings() {
  // Passing a seed avoids the default constructor, which takes one from the clock, so every run
  // checks the same boards.
  BoardSettings s(BASE_SEED);
  s.screen_w = SCREEN_W;
  s.screen_h = SCREEN_H;
  return s;
}

BoardSettings for_product(BoardSettings s, const Product& p) {
  s.mode = p.mode;
  // Only the grid flag of the product's own mode is written; the other keeps the value it came
  // with, and a poster changes neither.
  if (p.mode == LayoutMode::Single) s.single_grid = p.grid;
  if (p.mode == LayoutMode::Screen) s.screen_grid = p.grid;
  return s;
}

int product_profile(const Product& p) {
  // Each flag is masked by its mode, so a grid product never raises the flag of the other mode.
  return profile_index(p.mode, p.mode == LayoutMode::Single && p.grid, p.mode == LayoutMode::Screen && p.grid);
}

// The pointers lead into this object's placements, so they hold only while the BoardCase lives and
// its list is unchanged. The size must equal the cell exactly, which leaves out board characters
// drawn at another size.
std::vector<const Placement*> BoardCase::regular() const {
  std::vector<const Placement*> out;
  for (const Placement& pl : board.placements)
    if (pl.kind == KIND_BOARD && pl.size == cell) out.push_back(&pl);
  return out;
}

std::vector<uint32_t> BoardCase::regular_chars() const {
  std::vector<uint32_t> out;
  for (const Placement* pl : regular()) out.push_back(pl->code_point);
  return out;
}

Context::Context() : builtin_(builtin_word_sources()), font_(try_load_font(FONT_NAME_TABLE.front().display_name)) {
  if (font_) {
    has_glyph_ = has_glyph_query(font_->rasterizer);
    outlines_ = outline_source(*font_->rasterizer);
  } else {
    // Without a font both functions can still be called: no character has a glyph and every
    // outline is a null pointer. The font check can then report the cause while the other checks
    // still run.
    has_glyph_ = [](uint32_t) { return false; };
    outlines_ = [](uint32_t) { return std::shared_ptr<const GlyphOutline>(); };
  }
}

const std::vector<uint32_t>& Context::generated(size_t target, uint64_t seed) {
  // The key holds everything that varies between these requests. A caller that sets another field,
  // such as reserved words, must call the generator itself or it would share the wrong text.
  const auto key = std::make_pair(target, seed);
  auto it = texts_.find(key);
  if (it == texts_.end()) {
    TextRequest req;
    req.has_glyph = has_glyph_;
    req.target = target;
    SplitMix64 state{seed};
    it = texts_.emplace(key, generate_text(builtin_, req, state)).first;
  }
  return it->second;
}

BoardCase Context::build(const BoardSettings& s, LayoutMode mode, const WordLibrary* library) const {
  const LayoutParams params = build_layout_params(s, mode, screen_density());
  // Planned from the same parameters and glyph test as the placed board, to obtain the slot count
  // and the characters already used, which the checks need to predict what may be scattered.
  const BoardPlan plan = plan_board(params, has_glyph_);
  BoardCase bc;
  bc.board = place_board(params, library ? *library : builtin_, has_glyph_);
  bc.seed = params.seed;
  bc.cell = params.cell;
  bc.gap = params.gap;
  bc.corner_size = params.corner_size;
  bc.centre_radius = params.centre_radius;
  bc.outer_radius = params.outer_radius;
  bc.slot_count = plan.slots.size();
  bc.used = plan.used;
  bc.ganzhi = params.ganzhi;
  return bc;
}

const BoardCase& Context::remembered(const std::string& key, const BoardSettings& s, LayoutMode mode) {
  auto it = boards_.find(key);
  // The key alone decides: a second call with the same key returns the first board and ignores its
  // settings, so every distinct set of settings needs its own key.
  if (it == boards_.end()) it = boards_.emplace(key, build(s, mode)).first;
  return it->second;
}

const BoardCase& poster_board(Context& ctx) {
  return ctx.remembered("poster", for_product(base_settings(), POSTER_DISC), LayoutMode::Poster);
}

const BoardCase& single_grid_board(Context& ctx) {
  BoardSettings s = for_product(base_settings(), SINGLE_GRID);
  s.daily = true;
  return ctx.remembered("single-grid-daily", s, LayoutMode::Single);
}

const BoardCase& screen_grid_board(Context& ctx) {
  return ctx.remembered("screen-grid", for_product(base_settings(), SCREEN_GRID), LayoutMode::Screen);
}

std::string utf8(const std::vector<uint32_t>& cps) { return word_to_utf8(cps); }

std::string utf8(uint32_t cp) {
  std::string out;
  append_utf8(out, cp);
  return out;
}

std::string num(float v) {
  char buf[64];
  // to_chars writes the shortest text that reads back as the same float, with no terminating zero,
  // so the string must be cut at res.ptr.
  const auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

size_t distinct_count(const std::vector<uint32_t>& cps) { return std::set<uint32_t>(cps.begin(), cps.end()).size(); }

bool contains_run(const std::vector<uint32_t>& hay, const std::vector<uint32_t>& needle) {
  // Needed for an empty hay: the search would return its end there, which reads as not found.
  if (needle.empty()) return true;
  return std::search(hay.begin(), hay.end(), needle.begin(), needle.end()) != hay.end();
}

std::vector<uint32_t> cps(std::string_view text) { return utf8_code_points(text); }

std::vector<uint32_t> all_chars(const Board& b) {
  std::vector<uint32_t> out;
  out.reserve(b.placements.size());
  for (const Placement& p : b.placements) out.push_back(p.code_point);
  return out;
}

std::vector<uint32_t> fixed_prefix(const Context& ctx, const BoardCase& bc) {
  std::vector<uint32_t> out;
  if (!bc.ganzhi) return out;
  std::set<uint32_t> taken = bc.used;
  // Walks the groups in order and keeps each usable, untaken character once, stopping when the
  // slots run out. kept_must_words subtracts this length from its budget, so both must apply the
  // same skipping rules.
  for (uint32_t cp : fixed_groups(bc.seed)) {
    if (out.size() >= bc.slot_count) break;
    if (!ctx.usable(cp) || taken.count(cp)) continue;
    taken.insert(cp);
    out.push_back(cp);
  }
  return out;
}

}  // namespace lingban::selftest
