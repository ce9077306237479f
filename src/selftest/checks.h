// Internals of the self-check: the shared context the checks draw on, the fixed inputs, the
// board products and the check functions. Deliberately free of the layout-parameter header so
// that the sheet and PDF checks can live beside it in their own translation unit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gen/has_glyph.h"
#include "gen/word_library.h"
#include "layout/board.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"
#include "settings/board_settings.h"
#include "settings/text_syntax.h"

namespace lingban::selftest {

struct CheckResult {
  bool ok = false;
  std::string detail;
};

// ---- Fixed inputs ----------------------------------------------------------------------------

// The seed of every board whose check does not name another one.
inline constexpr uint64_t BASE_SEED = 99;
// The full-screen products are laid out for this screen, whatever display the machine has: a
// 1920 × 1080 screen of a 27-inch 16:9 monitor (1920 pixels across 598 mm).
inline constexpr uint32_t SCREEN_W = 1920, SCREEN_H = 1080;
inline constexpr int SCREEN_WIDTH_MM = 598;
// Pixels per millimetre of that screen.
float screen_density();

// One of the five board products.
struct Product {
  const char* mode_name;   // "大", "單張", "全螢幕"
  const char* shape_name;  // "圓盤", "方格"
  LayoutMode mode;
  bool grid;
  std::string name() const { return std::string(mode_name) + shape_name; }
};
inline constexpr Product POSTER_DISC{"大", "圓盤", LayoutMode::Poster, false};
inline constexpr Product SINGLE_DISC{"單張", "圓盤", LayoutMode::Single, false};
inline constexpr Product SINGLE_GRID{"單張", "方格", LayoutMode::Single, true};
inline constexpr Product SCREEN_DISC{"全螢幕", "圓盤", LayoutMode::Screen, false};
inline constexpr Product SCREEN_GRID{"全螢幕", "方格", LayoutMode::Screen, true};
inline constexpr Product ALL_PRODUCTS[] = {POSTER_DISC, SINGLE_DISC, SINGLE_GRID, SCREEN_DISC, SCREEN_GRID};

// Default settings with the base seed and the fixed screen size.
BoardSettings base_settings();
// The settings switched to a product (mode and shape), everything else kept.
BoardSettings for_product(BoardSettings s, const Product& p);
// The BoardProfile index of a product.
int product_profile(const Product& p);

// ---- Boards ----------------------------------------------------------------------------------

// A placed board with the layout facts the checks test it against.
struct BoardCase {
  Board board;
  uint64_t seed = 0;
  float cell = 0;           // character size c
  float gap = 1;
  float corner_size = 0;
  float centre_radius = 0;  // before the placement's own shrinking
  float outer_radius = 0;
  size_t slot_count = 0;    // free slots offered to the character assignment
  std::set<uint32_t> used;  // furniture characters
  bool ganzhi = true;

  // Kind-0 placements of the product's cell size (corner characters excluded), in order.
  std::vector<const Placement*> regular() const;
  std::vector<uint32_t> regular_chars() const;
};

// ---- Shared context --------------------------------------------------------------------------

class Context {
 public:
  Context();

  const WordLibrary& builtin() const { return builtin_; }
  // The default font (the first row of FONT_NAME_TABLE, 標楷體) with the program's fallback;
  // nothing when no Chinese font loads.
  const std::optional<LoadedFont>& font() const { return font_; }
  const HasGlyph& has_glyph() const { return has_glyph_; }
  // Where renders get their outlines (nothing at all without a font).
  const OutlineSource& outlines() const { return outlines_; }
  bool usable(uint32_t cp) const { return is_cjk(cp) && has_glyph_(cp); }

  // generate_text on the built-in library for a target and a starting state (remembered).
  const std::vector<uint32_t>& generated(size_t target, uint64_t seed);

  // A board of the settings and mode on a library (the built-in one when null).
  BoardCase build(const BoardSettings& s, LayoutMode mode, const WordLibrary* library = nullptr) const;
  // A product board built from base_settings() adjusted by the caller, remembered under a key.
  const BoardCase& remembered(const std::string& key, const BoardSettings& s, LayoutMode mode);

 private:
  WordLibrary builtin_;
  std::optional<LoadedFont> font_;
  HasGlyph has_glyph_;
  OutlineSource outlines_;
  std::map<std::pair<size_t, uint64_t>, std::vector<uint32_t>> texts_;
  std::map<std::string, BoardCase> boards_;
};

// The boards several checks share.
const BoardCase& poster_board(Context& ctx);       // poster disc, base seed
const BoardCase& single_grid_board(Context& ctx);  // single-sheet grid, daily on
const BoardCase& screen_grid_board(Context& ctx);  // full-screen grid

// ---- Small helpers ---------------------------------------------------------------------------

std::string utf8(const std::vector<uint32_t>& cps);
std::string utf8(uint32_t cp);
// Shortest text that reads back as the same float ("120", "38.95").
std::string num(float v);
size_t distinct_count(const std::vector<uint32_t>& cps);
// True when `needle` occurs as a contiguous run in `hay`.
bool contains_run(const std::vector<uint32_t>& hay, const std::vector<uint32_t>& needle);
std::vector<uint32_t> cps(std::string_view text);
// Every code point of the board's placements.
std::vector<uint32_t> all_chars(const Board& b);

// The fixed-group characters a board puts first: fixed_groups(seed) kept when usable and not
// furniture, each once, at most as many as there are slots.
std::vector<uint32_t> fixed_prefix(const Context& ctx, const BoardCase& bc);

// ---- The checks ------------------------------------------------------------------------------

using CheckFn = CheckResult (*)(Context&);
struct Check {
  const char* label;
  CheckFn run;
};

// Word sources, font, text generator (checks 1 to 14).
CheckResult check_builtin_library(Context&);
CheckResult check_builtin_common(Context&);
CheckResult check_life_topics(Context&);
CheckResult check_font_loads(Context&);
CheckResult check_common_glyphs(Context&);
CheckResult check_900_distinct(Context&);
CheckResult check_same_seed(Context&);
CheckResult check_repeats_allowed(Context&);
CheckResult check_4000_distinct(Context&);
CheckResult check_words_linked(Context&);
CheckResult check_reserved_words(Context&);
CheckResult check_must_parse(Context&);
CheckResult check_must_every_board(Context&);
CheckResult check_must_scattered(Context&);
// Layout (checks 15 to 29, 33 to 36).
CheckResult check_poster(Context&);
CheckResult check_fixed_runs(Context&);
CheckResult check_poster_centre(Context&);
CheckResult check_poster_distinct(Context&);
CheckResult check_single_grid(Context&);
CheckResult check_single_grid_centre(Context&);
CheckResult check_grid_outward(Context&);
CheckResult check_screen_grid(Context&);
CheckResult check_screen_grid_centre(Context&);
CheckResult check_screen_disc_centre(Context&);
CheckResult check_centre_size(Context&);
CheckResult check_radical_order(Context&);
CheckResult check_custom_circles(Context&);
CheckResult check_ring_fill(Context&);
CheckResult check_grid_corners(Context&);
CheckResult check_outer_ring(Context&);
CheckResult check_arrange_circles(Context&);
CheckResult check_hit_test(Context&);
CheckResult check_word_links(Context&);
// Settings, images and files (checks 30 to 32, 37, 38).
CheckResult check_saved_config(Context&);
CheckResult check_paper_strength(Context&);
CheckResult check_cosmos_text(Context&);
CheckResult check_pdf_pages(Context&);
CheckResult check_no_religious_terms(Context&);

// The checks in the order they run.
const std::vector<Check>& check_table();

}  // namespace lingban::selftest
