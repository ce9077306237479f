// Self-check: placement of the board products, circles, rings, hit testing and word links.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"
#include "layout/circle_arrange.h"
#include "layout/layout_params.h"
#include "layout/word_links.h"
#include "selftest/checks.h"

namespace lingban::selftest {

namespace {

// Runs that check_fixed_runs looks for in the fixed sequence. Each must be contiguous, but their
// order relative to one another is not tested.
const std::vector<std::string_view> BASE_GROUPS = {
    "零一二三四五六七八九", "農國曆", "陰陽", "金木水火土", "年月日時", "東南西北中",
    "甲乙丙丁戊己庚辛壬癸", "子丑寅卯辰巳午未申酉戌亥"};

float dist(float ax, float ay, float bx, float by) { return std::hypot(ax - bx, ay - by); }

// Clamps n to the vector's size, so a short input gives a short result. Callers that need exactly
// n entries must test the length themselves.
std::vector<uint32_t> first_n(const std::vector<uint32_t>& v, size_t n) {
  return {v.begin(), v.begin() + static_cast<std::ptrdiff_t>(std::min(n, v.size()))};
}

// The distance of the nearest regular character from the board area's centre.
float nearest_regular(const BoardCase& bc) {
  const float cx = bc.board.page_w / 2, cy = bc.board.page_h / 2;
  // Stays infinite when the board has no regular characters.
  float best = INFINITY;
  for (const Placement* p : bc.regular()) best = std::min(best, dist(p->x, p->y, cx, cy));
  return best;
}

// Passing entries add nothing to the detail text, so a cross points straight at the product that
// failed.
const char* mark(bool ok) { return ok ? "" : "✗"; }

}  // namespace

CheckResult check_poster(Context& ctx) {
  const BoardCase& bc = poster_board(ctx);
  const auto chars = bc.regular_chars();
  const auto head = first_n(chars, 10);
  // The explicit length test matters because first_n shortens silently: two equally short heads
  // would otherwise compare equal.
  const bool ok = chars.size() > 400 && head.size() == 10 && head == first_n(fixed_groups(BASE_SEED), 10);
  return {ok, std::to_string(chars.size()) + " 字，開頭 " + utf8(head)};
}

CheckResult check_fixed_runs(Context& ctx) {
  const std::vector<uint32_t> seq = fixed_groups(BASE_SEED);
  bool ok = true;
  for (std::string_view g : BASE_GROUPS) ok = ok && contains_run(seq, cps(g));
  const auto chars = poster_board(ctx).regular_chars();
  // The three-iterator std::equal reads seq.size() elements from chars, so the size test has to
  // come first and short-circuit.
  ok = ok && chars.size() >= seq.size() && std::equal(seq.begin(), seq.end(), chars.begin());
  std::set<std::vector<uint32_t>> orders;
  for (uint64_t seed = 0; seed < 20; ++seed) {
    const auto s = fixed_groups(seed);
    if (distinct_count(s) != s.size()) ok = false;
    // The set merges identical sequences, so reaching 20 entries proves that no two of the 20
    // seeds give the same order.
    orders.insert(s);
  }
  ok = ok && orders.size() == 20;
  return {ok, std::to_string(seq.size()) + " 字，20 個種子 " + std::to_string(orders.size()) + " 種排法"};
}

CheckResult check_poster_centre(Context& ctx) {
  const Board& b = poster_board(ctx).board;
  // The centre must be a circle outline, with no entry in centre_discs.
  return {b.centre_circles.size() == 1 && b.centre_discs.empty(), ""};
}

CheckResult check_poster_distinct(Context& ctx) {
  const auto chars = all_chars(poster_board(ctx).board);
  const size_t d = distinct_count(chars);
  // Covers every placement on the board, not just the regular characters. The empty test is needed
  // because 0 distinct out of 0 would otherwise pass.
  return {d == chars.size() && !chars.empty(), std::to_string(d) + " / " + std::to_string(chars.size())};
}

CheckResult check_single_grid(Context& ctx) {
  const uint64_t n = single_grid_board(ctx).board.board_count;
  return {n > 100, std::to_string(n) + " 字"};
}

CheckResult check_single_grid_centre(Context& ctx) {
  const Board& b = single_grid_board(ctx).board;
  if (b.centre_circles.size() != 1) return {false, ""};
  const CentreCircle& c = b.centre_circles[0];
  // The radius is doubled because the expected value, 26, is a diameter. The loop below then
  // requires each character's centre to lie strictly outside the circle; the character's own size
  // is not considered.
  bool ok = std::fabs(2 * c.r - 26.0f) <= 0.01f;
  for (const Placement& p : b.placements) ok = ok && dist(p.x, p.y, c.x, c.y) > c.r;
  return {ok, ""};
}

CheckResult check_grid_outward(Context& ctx) {
  const BoardCase& bc = single_grid_board(ctx);
  const auto regular = bc.regular();
  std::vector<uint32_t> head;
  for (size_t i = 0; i < regular.size() && i < 10; ++i) head.push_back(regular[i]->code_point);
  const float cx = bc.board.page_w / 2, cy = bc.board.page_h / 2;
  float inner = 0, last = 0;
  // Regular placements come in assignment order, so the farthest of the first 32 shows how tightly
  // the filling starts. With the last character 100 mm from the centre, those 32 must all lie
  // within 45 mm.
  for (size_t i = 0; i < regular.size() && i < 32; ++i) inner = std::max(inner, dist(regular[i]->x, regular[i]->y, cx, cy));
  if (!regular.empty()) last = dist(regular.back()->x, regular.back()->y, cx, cy);
  const bool ok = regular.size() >= 32 && head == first_n(fixed_groups(bc.seed), 10) && inner < 0.45f * last;
  return {ok, "開頭 " + utf8(head) + "，內圈最遠 " + num(inner) + " mm、最外 " + num(last) + " mm"};
}

CheckResult check_screen_grid(Context& ctx) {
  const uint64_t n = screen_grid_board(ctx).board.board_count;
  return {n > 300, std::to_string(n) + " 字"};
}

CheckResult check_screen_grid_centre(Context& ctx) {
  const Board& b = screen_grid_board(ctx).board;
  if (b.centre_circles.size() != 1) return {false, ""};
  const CentreCircle& c = b.centre_circles[0];
  bool ok = true;
  // Unlike the single-sheet check, a character centred exactly on the circle is accepted here, and
  // no particular diameter is required; the rounded diameter is just reported.
  for (const Placement& p : b.placements) ok = ok && dist(p.x, p.y, c.x, c.y) >= c.r;
  return {ok, std::to_string(std::lround(2 * c.r))};
}

CheckResult check_screen_disc_centre(Context& ctx) {
  // The board is remembered under this key, so any other use of the key has to mean the same
  // settings and mode.
  const Board& b = ctx.remembered("screen-disc", for_product(base_settings(), SCREEN_DISC), LayoutMode::Screen).board;
  const bool no_centre_char = std::none_of(b.placements.begin(), b.placements.end(),
                                           [](const Placement& p) { return p.kind == KIND_CENTRE; });
  return {b.centre_circles.size() == 1 && b.centre_discs.empty() && no_centre_char, ""};
}

CheckResult check_centre_size(Context& ctx) {
  BoardSettings s = for_product(base_settings(), POSTER_DISC);
  s.center_mm[PROFILE_POSTER_DISC] = 120;
  // Built directly rather than remembered, so the shared poster board keeps its default centre and
  // can serve as the baseline for the count.
  const BoardCase bc = ctx.build(s, LayoutMode::Poster);
  const uint64_t before = poster_board(ctx).board.board_count;
  if (bc.board.centre_circles.size() != 1) return {false, "沒有中心圓"};
  const float d = 2 * bc.board.centre_circles[0].r;
  // Two effects are required together: the requested diameter reaches the board, and the larger
  // centre costs it characters.
  const bool ok = std::fabs(d - 120.0f) <= 0.01f && bc.board.board_count < before;
  return {ok, "直徑 " + num(d) + " mm，盤面剩 " + std::to_string(bc.board.board_count) + " 字"};
}

CheckResult check_radical_order(Context& ctx) {
  bool all = true;
  std::vector<std::string> parts;
  for (const Product& p : {POSTER_DISC, SINGLE_GRID, SCREEN_DISC, SCREEN_GRID}) {
    BoardSettings s = for_product(base_settings(), p);
    s.seed = 3;
    // The plain board differs from the next one in the radical flag alone, so equal counts show
    // that sorting neither adds nor drops characters.
    const BoardCase plain = ctx.build(s, p.mode);
    s.radical = true;
    const BoardCase bc = ctx.build(s, p.mode);
    const auto chars = bc.regular_chars();
    const auto prefix = fixed_prefix(ctx, bc);
    bool ok = bc.board.board_count == plain.board.board_count && chars.size() > prefix.size() &&
              std::equal(prefix.begin(), prefix.end(), chars.begin());
    // Starts one past the first sorted character, so the prefix is never compared with the sorted
    // part: a prefix of 50 makes chars[50] < chars[51] the first test. Code point order stands for
    // radical order, and the strict comparison also rejects repeats.
    for (size_t i = prefix.size() + 1; ok && i < chars.size(); ++i) ok = chars[i - 1] < chars[i];
    all = all && ok;
    parts.push_back(std::string(p.mode_name) + p.shape_name + " " + std::to_string(bc.board.board_count) + "字" + mark(ok));
  }
  return {all, join_texts(parts, "、")};
}

CheckResult check_custom_circles(Context& ctx) {
  const std::vector<uint32_t> circle_text = cps("土地公保佑是");
  bool ok = true;
  for (const Product& p : {POSTER_DISC, SINGLE_GRID, SCREEN_GRID}) {
    BoardSettings s = for_product(base_settings(), p);
    s.seed = 8;
    // The two texts joined in this order equal circle_text, which is what the placements of kind
    // KIND_CIRCLE are compared with below, order included.
    s.circles[product_profile(p)] = {Circle{0.5f, 0.3f, 40, "土地公保佑"}, Circle{0.3f, 0.7f, 25, "是"}};
    const Board b = ctx.build(s, p.mode).board;
    std::vector<uint32_t> inside;
    for (const Placement& pl : b.placements)
      if (pl.kind == KIND_CIRCLE) inside.push_back(pl.code_point);
    ok = ok && b.circle_outlines.size() == 2 && inside == circle_text;
    for (const Placement& pl : b.placements) {
      if (pl.kind != KIND_BOARD) continue;
      // A character used in a circle must not appear on the board a second time, wherever it
      // stands.
      if (std::find(circle_text.begin(), circle_text.end(), pl.code_point) != circle_text.end()) ok = false;
      for (const CircleOutline& c : b.circle_outlines)
        if (dist(pl.x, pl.y, c.x, c.y) < c.r) ok = false;
    }
  }
  return {ok, ""};
}

CheckResult check_ring_fill(Context& ctx) {
  BoardSettings s = for_product(base_settings(), SINGLE_DISC);
  s.seed = 4;
  const BoardCase plain = ctx.build(s, LayoutMode::Single);
  s.ring_fill = true;
  const BoardCase filled = ctx.build(s, LayoutMode::Single);
  const uint64_t before = plain.board.board_count, after = filled.board.board_count;
  // Both boards share seed and settings apart from ring_fill, so the ratio measures that option
  // alone: 500 characters before would need more than 800 after.
  bool ok = static_cast<double>(after) > 1.6 * static_cast<double>(before);
  // Keeping each centre at least half a cell from every edge keeps an upright cell within the
  // page.
  const float half = 0.5f * filled.cell, w = filled.board.page_w, h = filled.board.page_h;
  for (const Placement* p : filled.regular())
    if (p->x < half || p->x > w - half || p->y < half || p->y > h - half) ok = false;
  const auto chars = all_chars(filled.board);
  // The extra slots must not be filled by repeating characters, so the whole board is tested for
  // duplicates again.
  ok = ok && distinct_count(chars) == chars.size();
  return {ok, "單張圓盤 " + std::to_string(before) + " → " + std::to_string(after) + " 字"};
}

CheckResult check_grid_corners(Context& ctx) {
  bool all = true;
  std::vector<std::string> parts;
  for (const Product& p : {SINGLE_GRID, SCREEN_GRID}) {
    BoardSettings s = for_product(base_settings(), p);
    s.seed = 9;
    const BoardCase bc = ctx.build(s, p.mode);
    const auto& pls = bc.board.placements;
    std::vector<size_t> corners;
    for (size_t i = 0; i < pls.size(); ++i)
      if (pls[i].kind == KIND_BOARD && pls[i].size == bc.corner_size && pls[i].size != bc.cell) corners.push_back(i);
    bool ok = corners.size() == 4;
    for (size_t i : corners) {
      const Placement& c = pls[i];
      ok = ok && c.rotation == 0;
      for (size_t j = 0; j < pls.size(); ++j) {
        if (j == i) continue;
        // Treats both characters as upright squares, which overlap only if they are closer than
        // this on both axes. Sizes 12 and 8 give a reach of 10, so offsets of 9 and 10 merely
        // touch and pass.
        const float reach = 0.5f * c.size + 0.5f * pls[j].size;
        if (std::fabs(pls[j].x - c.x) < reach && std::fabs(pls[j].y - c.y) < reach) ok = false;
      }
    }
    const auto chars = all_chars(bc.board);
    ok = ok && distinct_count(chars) == chars.size() && bc.board.board_count > 100;
    all = all && ok;
    parts.push_back(p.name() + " 四角 " + std::to_string(corners.size()) + " 個、" + std::to_string(bc.board.board_count) +
                    " 字" + mark(ok));
  }
  return {all, join_texts(parts, "；")};
}

CheckResult check_outer_ring(Context& ctx) {
  bool all = true;
  std::vector<std::string> parts;
  for (const Product& p : ALL_PRODUCTS) {
    BoardSettings s = for_product(base_settings(), p);
    s.seed = 21;
    const BoardCase plain = ctx.build(s, p.mode);
    const int profile = product_profile(p);
    s.outer_on = true;
    // Scaled from each product's own centre size so the ring lies well outside it: a centre of 50
    // gives a ring of 120.
    s.outer_mm[profile] = 2.4f * s.center_mm[profile];
    const BoardCase ringed = ctx.build(s, p.mode);
    const Board& b = ringed.board;
    bool ok = b.outer_rings.size() == 1 && b.board_count > 50;
    // Repeats the count test because ok does not stop the function, and indexing an empty
    // outer_rings would be undefined.
    if (b.outer_rings.size() == 1) {
      const OuterRing& r = b.outer_rings[0];
      for (const Placement& pl : b.placements)
        if (pl.kind == KIND_BOARD && dist(pl.x, pl.y, r.x, r.y) < r.r) ok = false;
    }
    const float before = nearest_regular(plain), after = nearest_regular(ringed);
    // Beyond keeping characters out of the ring, the option must visibly push the nearest one
    // outward compared with the plain board.
    ok = ok && after > before;
    all = all && ok;
    parts.push_back(std::string(p.mode_name) + p.shape_name + " 最近的字 " + num(before) + "→" + num(after) + mark(ok));
  }
  return {all, join_texts(parts, "、")};
}

CheckResult check_arrange_circles(Context&) {
  // A constant seed makes the sequence of arrangements the same on every run, so a failure can be
  // reproduced.
  SplitMix64 rng{0x9E3779B97F4A7C58ULL};
  std::set<int> patterns;
  int arrangements = 0, faults = 0;
  for (const Product& p : ALL_PRODUCTS) {
    BoardSettings s = for_product(base_settings(), p);
    const int profile = product_profile(p);
    // All eight circles start on the same spot, so they overlap until arrange_circles has moved
    // them.
    for (int i = 1; i <= 8; ++i) s.circles[profile].push_back(Circle{0.5f, 0.5f, 22, std::to_string(i)});
    const LayoutParams params = build_layout_params(s, p.mode, screen_density());
    // The free zone around the centre is the larger of the centre circle and the outer ring; 0
    // means there is none, and the test against it is skipped.
    const float keep_out = std::max(params.centre_circle_on ? params.centre_radius : 0.0f, params.outer_radius);
    const float cx = params.page_w / 2, cy = params.page_h / 2;
    std::optional<int> previous;
    for (int k = 0; k < 15; ++k) {
      ++arrangements;
      // The last pattern is handed back in on each round. After a failure it is empty, so the next
      // round starts without one.
      previous = arrange_circles(s, p.mode, previous, rng, screen_density());
      if (!previous) {
        ++faults;
        continue;
      }
      patterns.insert(*previous);
      // Rebuilt from s after each arrangement, because params still describes the stacked starting
      // circles.
      const LayoutParams placed = build_layout_params(s, p.mode, screen_density());
      const auto& cs = placed.circles;
      bool fault = cs.size() != 8;
      // Tolerance for rounding, proportional to the page: 0.3 on a page whose longer side is 300.
      // The edge test instead allows 1 % of the radius.
      const float eps = 1e-3f * std::max(params.page_w, params.page_h);
      for (size_t a = 0; a < cs.size(); ++a) {
        const auto& c = cs[a];
        const float edge = 0.99f * c.r;
        if (c.x < edge || c.y < edge || params.page_w - c.x < edge || params.page_h - c.y < edge) fault = true;
        if (keep_out > 0 && dist(c.x, c.y, cx, cy) + eps < keep_out + c.r) fault = true;
        // Starting at a + 1 visits each pair once, 28 pairs for eight circles.
        for (size_t b = a + 1; b < cs.size(); ++b)
          if (dist(c.x, c.y, cs[b].x, cs[b].y) + eps < c.r + cs[b].r) fault = true;
      }
      // Counted once per arrangement, however many circles overlap or leave the page.
      if (fault) ++faults;
    }
  }
  // Five products with 15 rounds each make 75 arrangements, which together must use at least six
  // different patterns.
  const bool ok = faults == 0 && patterns.size() > 5;
  return {ok, std::to_string(arrangements) + " 次擺放、用到 " + std::to_string(patterns.size()) + " 種排法、重疊或出界 " +
                  std::to_string(faults) + " 次"};
}

CheckResult check_hit_test(Context& ctx) {
  const auto& pls = screen_grid_board(ctx).board.placements;
  if (pls.size() <= 10) return {false, ""};
  // The point is 3 units off the placement's centre on both axes, so the hit test has to accept a
  // near point and still return index 10. The size test above makes that index valid.
  const auto hit = hit_test(pls, Vec2{pls[10].x + 3, pls[10].y - 3});
  return {hit && *hit == 10, ""};
}

CheckResult check_word_links(Context& ctx) {
  const auto& pls = screen_grid_board(ctx).board.placements;
  std::map<uint32_t, size_t> first;
  // emplace leaves an existing entry alone, so a repeated character maps to its earliest
  // placement.
  for (size_t i = 0; i < pls.size(); ++i) first.emplace(pls[i].code_point, i);
  const std::vector<Word> words = collect_link_words(ctx.builtin(), base_settings().fixed);
  size_t tried = 0, right = 0, circled = 0;
  for (const Word& w : words) {
    if (tried == 30) break;
    if (w.size() < 2) continue;
    // Words with a character missing from this board are passed over without counting, so the
    // limit of 30 applies to testable words.
    if (!std::all_of(w.begin(), w.end(), [&](uint32_t cp) { return first.count(cp) != 0; })) continue;
    ++tried;
    const size_t hovered = first.at(w[0]);
    const LinkResult r = find_links(pls, hovered, words);
    // Counts all linked placements, including those from other words sharing the hovered
    // character, so the average can exceed the length of the word tried.
    circled += r.indices.size();
    bool ok = r.hovered == hovered;
    for (uint32_t cp : w) {
      if (cp == w[0]) continue;  // the hovered character itself (also when it occurs twice)
      ok = ok && std::find(r.indices.begin(), r.indices.end(), first.at(cp)) != r.indices.end();
    }
    if (ok) ++right;
  }
  const double avg = tried ? static_cast<double>(circled) / static_cast<double>(tried) : 0.0;
  // Requiring more than five tried words keeps the check from passing when hardly any word fits
  // the board.
  return {tried > 5 && right == tried, "試 " + std::to_string(tried) + " 個詞、全對 " + std::to_string(right) +
                                           "，平均每字圈出 " + fixed_decimals(avg, 1) + " 個字"};
}

}  // namespace lingban::selftest
