#include "main/circle_option.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "layout/layout_params.h"
#include "main/batch_report.h"
#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

// The parts of an item cut at any of the separators ("," always; "，" and "、" as well when
// `wide`).
std::vector<std::string_view> cut_parts(std::string_view item, bool wide) {
  static constexpr std::string_view WIDE_SEPARATORS[] = {"，", "、"};
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < item.size();) {
    size_t len = item[i] == ',' ? 1 : 0;
    if (wide && len == 0) {
      for (std::string_view sep : WIDE_SEPARATORS) {
        if (item.substr(i, sep.size()) == sep) len = sep.size();
      }
    }
    if (len == 0) {
      ++i;
      continue;
    }
    parts.push_back(item.substr(start, i - start));
    i += len;
    start = i;
    if (parts.size() > 4) return parts;
  }
  parts.push_back(item.substr(start));
  return parts;
}

std::optional<Circle> circle_of_parts(const std::vector<std::string_view>& parts) {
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

// One item of the list, or nothing when it is not four parts with valid numbers. Commas come
// first, so that a text holding "，" or "、" after three commas stays whole.
std::optional<Circle> parse_circle_item(std::string_view item) {
  if (auto c = circle_of_parts(cut_parts(item, false))) return c;
  return circle_of_parts(cut_parts(item, true));
}

// How many of the skipped items the note quotes.
constexpr size_t QUOTED_SKIPPED_ITEMS = 3;

}  // namespace

CircleList parse_circle_list(std::string_view list) {
  CircleList out;
  std::vector<std::string_view> skipped;
  size_t empty_texts = 0;
  size_t start = 0;
  while (start <= list.size()) {
    const size_t semi = list.find(';', start);
    const std::string_view item =
        list.substr(start, semi == std::string_view::npos ? std::string_view::npos : semi - start);
    if (auto c = parse_circle_item(item)) {
      if (c->text.empty()) ++empty_texts;
      out.circles.push_back(std::move(*c));
    } else if (!trim_unicode_space(item).empty()) {
      skipped.push_back(item);
    }
    if (semi == std::string_view::npos) break;
    start = semi + 1;
  }
  if (trim_unicode_space(list).empty()) out.notes.push_back("註：--circle 沒有內容，沒有加上圓圈\n");
  if (!skipped.empty()) {
    std::string quoted;
    for (size_t i = 0; i < std::min(skipped.size(), QUOTED_SKIPPED_ITEMS); ++i) {
      quoted += (i > 0 ? "、「" : "「") + std::string(skipped[i]) + "」";
    }
    if (skipped.size() > QUOTED_SKIPPED_ITEMS) quoted += "…";
    out.notes.push_back("註：--circle 有 " + std::to_string(skipped.size()) + " 項看不懂，沒有用（每項要寫成 x,y,直徑,文字，例如 0.5,0.5,30,是）：" +
                        quoted + "\n");
  }
  if (empty_texts > 0) out.notes.push_back("註：有 " + std::to_string(empty_texts) + " 個圓圈沒有文字，畫成空白圓圈\n");
  return out;
}

std::vector<std::string> tame_circles(std::vector<Circle>& circles, size_t first, const BoardSettings& s,
                                      LayoutMode mode) {
  std::vector<std::string> notes;
  const PageSize area = board_area(s, mode);
  const LayoutParams probe = build_layout_params(s, mode);
  const float ppm = probe.px_per_mm > 0 ? probe.px_per_mm : 1.0f;
  // The largest diameter: the board area's shorter side, and never past the largest circle the
  // window offers.
  const float largest_mm = std::min(std::min(area.w, area.h) / ppm, limits::CIRCLE_D_MAX);
  for (size_t i = first; i < circles.size(); ++i) {
    Circle& c = circles[i];
    const Circle before = c;
    if (!std::isfinite(c.x)) c.x = c.x > 0 ? 1.0f : 0.0f;
    if (!std::isfinite(c.y)) c.y = c.y > 0 ? 1.0f : 0.0f;
    if (!std::isfinite(c.d)) c.d = c.d > 0 ? largest_mm : 0.0f;
    if (!(c == before)) {
      notes.push_back("註：圓圈「" + c.text + "」的 " + format_f32(before.x) + "," + format_f32(before.y) + "," +
                      format_f32(before.d) + " 無法直接使用，改用 " + format_f32(c.x) + "," + format_f32(c.y) +
                      "," + format_f32(c.d) + "\n");
    }
    if (c.d > largest_mm) {
      notes.push_back("註：圓圈「" + c.text + "」直徑 " + format_f32(c.d) + " mm 放不下，實際用 " +
                      fixed_decimals(largest_mm, 1) + " mm\n");
      c.d = largest_mm;
    }
    // The layout gives every circle a radius of at least half a layout unit.
    if (c.d * 0.5f * ppm < 0.5f) {
      notes.push_back("註：圓圈「" + c.text + "」直徑 " + format_f32(c.d) + " mm 太小，實際用 " +
                      fixed_decimals(1.0 / ppm, 2) + " mm\n");
    }
  }
  return notes;
}

}  // namespace lingban
