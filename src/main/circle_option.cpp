#include "main/circle_option.h"

#include <cmath>
#include <optional>

#include "layout/layout_params.h"
#include "main/batch_report.h"
#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

// One item of the list, or nothing when it is not four parts with valid numbers.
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

}  // namespace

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

}  // namespace lingban
