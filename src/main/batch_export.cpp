// Batch export: one board from the default settings and the command line, written as PNG
// sheets, one PDF document or one screen PNG, with a short report on standard output.
#include "main/batch_export.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gen/assign_characters.h"
#include "gen/split_mix.h"
#include "gen/word_library.h"
#include "layout/circle_arrange.h"
#include "layout/layout_params.h"
#include "layout/placement.h"
#include "main/options.h"
#include "pdf/pdf_export.h"
#include "platform/file_io.h"
#include "platform/program_folder.h"
#include "raster/board_image.h"
#include "raster/glyph_rasterizer.h"
#include "raster/page_images.h"
#include "raster/png_io.h"
#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

constexpr float PAPER_PNG_DPI = 150;
constexpr float PDF_DPI = 300;
constexpr int ARRANGE_TRIES = 200;
constexpr uint64_t ARRANGE_SEED_MIX = 0x9E3779B97F4A7C15ull;
// More circles than this make an arrangement take minutes (every try compares all pairs); the
// request is then not tried and the report says so.
constexpr size_t ARRANGE_MAX_CIRCLES = 200;

void say(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string fixed_decimals(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

// "{folder}/{stem}_{n}.png" for sheet n (from 1) of an output path.
std::string sheet_png_path(const std::string& out, size_t n) {
  const std::filesystem::path p(out);
  const std::string name = p.stem().string() + "_" + std::to_string(n) + ".png";
  return (p.parent_path() / name).string();
}

// One item of the "--circle" list, or nothing when it is not four parts with valid numbers.
std::optional<Circle> parse_circle_item(std::string_view item) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t comma = item.find(',', start);
    parts.push_back(item.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
    if (parts.size() > 4) return std::nullopt;
  }
  if (parts.size() != 4) return std::nullopt;
  const auto x = parse_f32(trim_unicode_space(parts[0]));
  const auto y = parse_f32(trim_unicode_space(parts[1]));
  const auto d = parse_f32(trim_unicode_space(parts[2]));
  if (!x || !y || !d) return std::nullopt;
  Circle c;
  c.x = *x;
  c.y = *y;
  c.d = *d;
  c.text = std::string(parts[3]);
  return c;
}

std::vector<Circle> parse_circle_list(std::string_view list) {
  std::vector<Circle> out;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t semi = list.find(';', start);
    const std::string_view item =
        list.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    if (auto c = parse_circle_item(item)) out.push_back(std::move(*c));
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  return out;
}

// Infinite circle values cannot be drawn: a position goes to the nearest board edge, an endless
// diameter becomes one that covers the whole board area, a negative endless one 0.
// Returns notes for the report.
std::vector<std::string> tame_circles(std::vector<Circle>& circles, size_t first, const BoardSettings& s,
                                      LayoutMode mode) {
  std::vector<std::string> notes;
  const PageSize area = board_area(s, mode);
  const LayoutParams probe = build_layout_params(s, mode);
  const float ppm = probe.px_per_mm > 0 ? probe.px_per_mm : 1.0f;
  const float cover_mm = 2.0f * std::hypot(area.w, area.h) / ppm;
  for (size_t i = first; i < circles.size(); ++i) {
    Circle& c = circles[i];
    const Circle before = c;
    if (!std::isfinite(c.x)) c.x = c.x > 0 ? 1.0f : 0.0f;
    if (!std::isfinite(c.y)) c.y = c.y > 0 ? 1.0f : 0.0f;
    if (!std::isfinite(c.d)) c.d = c.d > 0 ? cover_mm : 0.0f;
    if (!(c == before)) {
      notes.push_back("註：圓圈「" + c.text + "」的 " + format_f32(before.x) + "," + format_f32(before.y) + "," +
                      format_f32(before.d) + " 無法直接使用，改用 " + format_f32(c.x) + "," + format_f32(c.y) +
                      "," + format_f32(c.d) + "\n");
    }
    // The layout gives every circle a radius of at least half a layout unit.
    if (c.d * 0.5f * ppm < 0.5f) {
      notes.push_back("註：圓圈「" + c.text + "」直徑 " + format_f32(c.d) + " mm 太小，實際用 " +
                      fixed_decimals(1.0 / ppm, 2) + " mm\n");
    }
  }
  return notes;
}

// The must-appear line of the report.
std::string must_appear_line(const WordLibrary& lib, const Board& board, const std::vector<uint32_t>& text,
                             const BoardSettings& s) {
  const std::set<uint32_t> on_board(text.begin(), text.end());
  std::set<uint32_t> missing;
  for (const Word& w : lib.must_appear) {
    for (uint32_t c : w) {
      if (!on_board.count(c)) missing.insert(c);
    }
  }
  const size_t repeated = text.size() - on_board.size();

  std::set<uint32_t> excluded;
  for (uint32_t c : fixed_groups(s.seed)) excluded.insert(c);
  for (const std::string& corner : s.corners) {
    for (uint32_t c : utf8_code_points(corner)) excluded.insert(c);
  }
  double farthest = 0;
  const float cell = board.placements.empty() ? 0.0f : board.placements.back().size;
  for (const Word& w : lib.must_appear) {
    std::set<uint32_t> taken;
    for (uint32_t c : w) {
      if (excluded.insert(c).second) taken.insert(c);
    }
    if (taken.empty()) continue;
    std::vector<const Placement*> found;
    for (const Placement& p : board.placements) {
      if (p.size == cell && taken.count(p.code_point)) found.push_back(&p);
    }
    for (size_t i = 0; i < found.size(); ++i) {
      for (size_t j = i + 1; j < found.size(); ++j) {
        const double d = std::hypot(double(found[i]->x) - found[j]->x, double(found[i]->y) - found[j]->y);
        const double m = std::min(found[i]->size, found[j]->size);
        if (m > 0) farthest = std::max(farthest, d / m);
      }
    }
  }
  std::string missing_text;
  for (uint32_t c : missing) append_utf8(missing_text, c);
  return "@@ 必出詞 " + std::to_string(lib.must_appear.size()) + " 個，盤面缺的字：" + missing_text + "，重複字 " +
         std::to_string(repeated) + " 個，同詞最遠 " + fixed_decimals(farthest, 1) + " 字寬\n";
}

// Runs job(i) for i in [0, count) on up to one thread per core; returns when all are done.
template <class Job>
void parallel_for(size_t count, Job job) {
  const unsigned cores = drawing_threads();
  const size_t threads = std::min<size_t>(cores, count);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) job(i);
  };
  std::vector<std::thread> helpers;
  for (size_t t = 1; t < threads; ++t) helpers.emplace_back(worker);
  worker();
  for (std::thread& t : helpers) t.join();
}

// Writes the output; empty on success, else the error text.
std::string write_output(const std::string& out, LayoutMode mode, const BoardSettings& s, const Board& board,
                         const GlyphRasterizer& font, float paper, uint32_t screen_w, uint32_t screen_h) {
  if (mode == LayoutMode::Screen) {
    const Image image =
        render_board(board, font, screen_style(s.screen_theme, s.bold, paper), 0, 0, 1, screen_w, screen_h);
    return write_png(out, image);
  }
  const bool single = mode == LayoutMode::Single;
  if (ends_with_png(out)) {
    const size_t count = sheet_count(single);
    std::vector<std::string> errors(count);
    const OutlineSource outlines = outline_source(font);
    // Fewer sheets than threads (a single sheet): the rest draw bands of the sheets.
    const unsigned at_once = unsigned(std::min<size_t>(count, drawing_threads()));
    const unsigned per_sheet = std::max(1u, drawing_threads() / at_once);
    parallel_for(count, [&](size_t i) {
      const SheetSpec geom = sheet_spec(s.a3, single, PAPER_PNG_DPI, i);
      Image image;
      image.width = std::max<uint32_t>(geom.width_px, 1);
      image.height = std::max<uint32_t>(geom.height_px, 1);
      image.pixels.resize(size_t{image.width} * image.height * 4);
      GlyphPaths paths(outlines);
      paint_sheet(ArgbCanvas{image.pixels.data(), image.width, image.height, image.row_bytes()}, board, s.bold, geom,
                  paths, per_sheet, [&image](const TileRect& tile) {
                    for (uint32_t y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
                      argb_to_rgba(image.pixel(uint32_t(tile.x), y), size_t(tile.w));
                    }
                  });
      errors[i] = write_png(sheet_png_path(out, i + 1), image);
    });
    for (const std::string& e : errors) {
      if (!e.empty()) return e;
    }
    return {};
  }
  const std::vector<uint8_t> pdf = render_pdf(board, s.bold, s.a3, single, font, PDF_DPI);
  return write_file_replacing(out, std::string_view(reinterpret_cast<const char*>(pdf.data()), pdf.size()));
}

}  // namespace

int run_batch_export(LayoutMode mode, const std::vector<std::string>& args) {
  // 1. The output path.
  const std::optional<std::string> out = option_value(args, "--out");
  if (!out) {
    say("缺少 --out\n");
    std::fflush(stdout);
    return 2;
  }
  std::vector<std::string> notes;

  // 2, 3. Default settings, the mode, then the options in their order.
  BoardSettings s;
  s.mode = mode;
  if (const auto seed = option_u64(args, "--seed")) s.seed = *seed;
  s.a3 = has_option(args, "--a3");
  const bool grid = has_option(args, "--grid");
  s.single_grid = grid;
  s.screen_grid = grid;
  s.daily = has_option(args, "--daily");
  s.radical = has_option(args, "--radical");
  s.ring_fill = has_option(args, "--fill");
  const std::optional<uint64_t> arrange = option_u64(args, "--arrange");
  const size_t first_added_circle = current_circles(s).size();
  if (const auto list = option_value(args, "--circle")) {
    for (Circle& c : parse_circle_list(*list)) current_circles(s).push_back(std::move(c));
  }
  if (has_option(args, "--no-coin")) s.coin_on = false;
  s.screen_w = option_u32(args, "--w").value_or(1920);
  s.screen_h = option_u32(args, "--h").value_or(1080);
  if (const auto font = option_value(args, "--font")) s.font = *font;
  std::optional<float> centre_asked;
  if (const auto centre = option_f32(args, "--center-mm")) {
    if (*centre > 0) {
      current_center_mm(s) = *centre;
      centre_asked = *centre;
    } else {
      notes.push_back("註：中心圓直徑 " + format_f32(*centre) + " mm 不能用，改用預設的 " +
                      format_f32(current_center_mm(s)) + " mm\n");
    }
  }
  if (const auto fixed = option_value(args, "--fixed")) s.fixed = *fixed;
  {
    // With the board size known: circle values that cannot be drawn.
    std::vector<Circle> circles = current_circles(s);
    for (std::string& n : tame_circles(circles, first_added_circle, s, mode)) notes.push_back(std::move(n));
    current_circles(s) = std::move(circles);
  }
  float paper = 1.0f;
  if (const auto p = option_f32(args, "--paper")) paper = std::clamp(*p, 0.0f, 1.0f);

  // 4. Circle arrangement pattern N.
  if (arrange) {
    const size_t n = current_circles(s).size();
    if (n > ARRANGE_MAX_CIRCLES) {
      notes.push_back("註：圓圈有 " + std::to_string(n) + " 個，超過 " + std::to_string(ARRANGE_MAX_CIRCLES) +
                      " 個就不自動擺放，圓圈照原樣\n");
    } else {
      SplitMix64 rng{s.seed ^ ARRANGE_SEED_MIX};
      for (int attempt = 0; attempt < ARRANGE_TRIES; ++attempt) {
        BoardSettings copy = s;
        const std::optional<int> used = arrange_circles(copy, mode, std::nullopt, rng);
        if (!used) break;  // no circles: nothing can match
        if (uint64_t(*used) == *arrange) {
          s = std::move(copy);
          say(std::string("排法：") + ARRANGE_PATTERN_NAMES[size_t(*used)] + "\n");
          break;
        }
      }
    }
  }

  // The image must fit in memory before any work is done for it.
  const uint32_t screen_w = std::max(s.screen_w, SCREEN_MIN_W);
  const uint32_t screen_h = std::max(s.screen_h, SCREEN_MIN_H);
  {
    const std::string too_big =
        mode == LayoutMode::Screen
            ? image_memory_error(screen_w, screen_h)
            : sheets_memory_error(s.a3, mode == LayoutMode::Single, ends_with_png(*out) ? PAPER_PNG_DPI : PDF_DPI,
                                  sheet_count(mode == LayoutMode::Single));
    if (!too_big.empty()) {
      for (const std::string& n : notes) say(n);
      say("失敗：" + too_big + "\n");
      std::fflush(stdout);
      return 1;
    }
  }

  // 5. The font.
  const std::optional<LoadedFont> font = try_load_font(s.font);
  if (!font) {
    for (const std::string& n : notes) say(n);
    say("失敗：" + std::string(NO_CHINESE_FONT_MESSAGE) + "\n");
    std::fflush(stdout);
    return 1;
  }
  if (!font->fallback_reason.empty()) {
    notes.push_back("註：" + font->fallback_reason + "，改用「" + font->display_name + "」\n");
  }

  // 6. Word sources.
  const WordLibrary library = load_word_sources(program_folders().data);

  // 7, 8. The board.
  const auto start = std::chrono::steady_clock::now();
  const LayoutParams params = build_layout_params(s, mode);
  const Board board = place_board(params, library, has_glyph_query(*font->rasterizer));
  if (centre_asked && !board.centre_circles.empty() && params.px_per_mm > 0) {
    const float used_mm = 2.0f * board.centre_circles.front().r / params.px_per_mm;
    if (std::abs(used_mm - *centre_asked) > 0.01f) {
      notes.push_back("註：中心圓直徑 " + format_f32(*centre_asked) + " mm 放不下，實際用 " +
                      fixed_decimals(used_mm, 1) + " mm\n");
    }
  }

  // 9. Font, count and seed.
  for (const std::string& n : notes) say(n);
  say("字型 " + font->face + "，盤面 " + std::to_string(board.board_count) + " 字（種子 " + std::to_string(s.seed) +
      "）\n");

  // 10. The board text: every kind-0 placement in order.
  std::vector<uint32_t> text;
  for (const Placement& p : board.placements) {
    if (p.kind == KIND_BOARD) text.push_back(p.code_point);
  }
  std::string text_utf8, head;
  for (size_t i = 0; i < text.size(); ++i) {
    append_utf8(text_utf8, text[i]);
    if (i + 1 == std::min<size_t>(text.size(), 120)) head = text_utf8;
  }
  say("前 120 字：" + head + "\n");

  // 11. The text file (a failure is ignored).
  if (const auto text_path = option_value(args, "--text")) (void)write_file_replacing(*text_path, text_utf8);

  // 12. Must-appear statistics.
  if (!library.must_appear.empty()) say(must_appear_line(library, board, text, s));
  std::fflush(stdout);

  // 13, 14. The output.
  const std::string error = write_output(*out, mode, s, board, *font->rasterizer, paper, screen_w, screen_h);
  if (!error.empty()) {
    say("失敗：" + error + "\n");
    std::fflush(stdout);
    return 1;
  }
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  say("已輸出 " + *out + "（" + fixed_decimals(double(ns.count()) / 1e9, 2) + " 秒）\n");
  std::fflush(stdout);
  return 0;
}

}  // namespace lingban
