#include "settings/settings_file.h"

#include <algorithm>

#include "platform/file_io.h"
#include "platform/program_folder.h"
#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

constexpr std::string_view BOM = "\xEF\xBB\xBF";

// The corner line an early version wrote for a yes/no board; it is left out on reading.
constexpr std::string_view OLD_ANSWER_CORNERS = "否,是,女,男";

void put(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  out += value;
  out += '\n';
}

void put_bool(std::string& out, std::string_view key, bool value) { put(out, key, value ? "1" : "0"); }
void put_uint(std::string& out, std::string_view key, uint64_t value) { put(out, key, std::to_string(value)); }
void put_decimal(std::string& out, std::string_view key, float value) { put(out, key, format_f32(value)); }

void put_profiles(std::string& out, std::string_view key, const std::array<float, PROFILE_COUNT>& values) {
  std::string joined;
  for (int i = 0; i < PROFILE_COUNT; ++i) {
    if (i > 0) joined += ',';
    joined += format_f32(values[i]);
  }
  put(out, key, joined);
}

// Replaces every character of `bad` in `text` by a space.
std::string blank_out(std::string_view text, std::string_view bad) {
  std::string out(text);
  for (char& c : out) {
    if (bad.find(c) != std::string_view::npos) c = ' ';
  }
  return out;
}

// Splits at every `sep`; calls `each(part)` for each part in order.
template <typename F>
void split(std::string_view text, char sep, F&& each) {
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    if (at == std::string_view::npos) {
      each(text.substr(start));
      return;
    }
    each(text.substr(start, at - start));
    start = at + 1;
  }
}

bool parse_bool(std::string_view value) { return value == "1"; }

void read_kept_decimal(std::string_view value, float& field, float lo, float hi) {
  if (const auto v = parse_f32(value)) field = std::clamp(*v, lo, hi);
}

void read_reset_decimal(std::string_view value, float& field, float fallback, float lo, float hi) {
  field = std::clamp(parse_f32(value).value_or(fallback), lo, hi);
}

void read_capped_uint(std::string_view value, uint32_t& field, uint32_t fallback, uint32_t cap) {
  const auto v = parse_u64(value);
  field = v ? static_cast<uint32_t>(std::min<uint64_t>(*v, cap)) : fallback;
}

void read_profiles(std::string_view value, std::array<float, PROFILE_COUNT>& field, float lo, float hi) {
  int index = 0;
  split(value, ',', [&](std::string_view part) {
    if (index < PROFILE_COUNT) {
      if (const auto v = parse_f32(trim_unicode_space(part))) field[index] = std::clamp(*v, lo, hi);
    }
    ++index;
  });
}

void read_corners(std::string_view value, std::array<std::string, 4>& corners) {
  if (value == OLD_ANSWER_CORNERS) return;
  std::array<std::string, 4> parts;
  int index = 0;
  split(value, ',', [&](std::string_view part) {
    if (index < 4) parts[index] = std::string(trim_unicode_space(part));
    ++index;
  });
  corners = std::move(parts);
}

void read_circle(std::string_view value, BoardSettings& s) {
  std::array<std::string_view, 5> parts;
  int count = 0;
  split(value, '|', [&](std::string_view part) {
    if (count < 5) parts[count] = part;
    ++count;
  });
  if (count != 5) return;
  const auto index = parse_u64(trim_unicode_space(parts[0]));
  const auto x = parse_f32(trim_unicode_space(parts[1]));
  const auto y = parse_f32(trim_unicode_space(parts[2]));
  const auto d = parse_f32(trim_unicode_space(parts[3]));
  if (!index || *index >= PROFILE_COUNT || !x || !y || !d) return;
  s.circles[*index].push_back(Circle{std::clamp(*x, 0.0f, 1.0f), std::clamp(*y, 0.0f, 1.0f),
                                     std::clamp(*d, limits::CIRCLE_D_MIN, limits::CIRCLE_D_MAX),
                                     std::string(parts[4])});
}

void apply_line(std::string_view key, std::string_view value, BoardSettings& s) {
  namespace L = limits;
  struct BoolKey {
    std::string_view key;
    bool BoardSettings::*field;
  };
  static constexpr BoolKey BOOL_KEYS[] = {
      {"a3", &BoardSettings::a3},
      {"single_grid", &BoardSettings::single_grid},
      {"screen_grid", &BoardSettings::screen_grid},
      {"corners_on", &BoardSettings::corners_on},
      {"ganzhi", &BoardSettings::ganzhi},
      {"daily", &BoardSettings::daily},
      {"coin_on", &BoardSettings::coin_on},
      {"link_on", &BoardSettings::link_on},
      {"notice_seen", &BoardSettings::notice_seen},
      {"radical", &BoardSettings::radical},
      {"ring_fill", &BoardSettings::ring_fill},
      {"outer_on", &BoardSettings::outer_on},
      {"cosmos_on", &BoardSettings::cosmos_on},
      {"cosmos_names", &BoardSettings::cosmos_names},
  };
  for (const BoolKey& b : BOOL_KEYS) {
    if (key == b.key) {
      s.*b.field = parse_bool(value);
      return;
    }
  }

  if (key == "mode") {
    s.mode = mode_from_word(value);
  } else if (key == "center") {
    s.center = std::string(value);
  } else if (key == "fixed") {
    s.fixed = std::string(value);
  } else if (key == "font") {
    s.font = std::string(value);
  } else if (key == "corners") {
    read_corners(value, s.corners);
  } else if (key == "bold") {
    read_kept_decimal(value, s.bold, L::BOLD_MIN, L::BOLD_MAX);
  } else if (key == "gap") {
    read_kept_decimal(value, s.gap, L::GAP_MIN, L::GAP_MAX);
  } else if (key == "poster_mm") {
    read_kept_decimal(value, s.poster_mm, L::POSTER_MM_MIN, L::POSTER_MM_MAX);
  } else if (key == "single_mm") {
    read_kept_decimal(value, s.single_mm, L::SINGLE_MM_MIN, L::SINGLE_MM_MAX);
  } else if (key == "screen_px") {
    read_kept_decimal(value, s.screen_px, L::SCREEN_PX_MIN, L::SCREEN_PX_MAX);
  } else if (key == "link_secs") {
    read_kept_decimal(value, s.link_secs, L::LINK_SECS_MIN, L::LINK_SECS_MAX);
  } else if (key == "screen_w") {
    s.screen_w = parse_u32(value).value_or(0);
  } else if (key == "screen_h") {
    s.screen_h = parse_u32(value).value_or(0);
  } else if (key == "screen_theme") {
    read_capped_uint(value, s.screen_theme, 0, SCREEN_THEME_COUNT - 1);
  } else if (key == "center_mm") {
    read_profiles(value, s.center_mm, L::CENTER_MM_MIN, L::CENTER_MM_MAX);
  } else if (key == "outer_mm") {
    read_profiles(value, s.outer_mm, L::OUTER_MM_MIN, L::OUTER_MM_MAX);
  } else if (key == "coin_mm") {
    // An older single value for the screen grid's centre circle.
    read_reset_decimal(value, s.center_mm[PROFILE_SCREEN_GRID], 26, L::CENTER_MM_MIN, L::CENTER_MM_MAX);
  } else if (key == "paper") {
    read_reset_decimal(value, s.paper, 1, L::PAPER_MIN, L::PAPER_MAX);
  } else if (key == "halo_amt") {
    read_reset_decimal(value, s.halo_amt, 0.7f, L::HALO_AMT_MIN, L::HALO_AMT_MAX);
  } else if (key == "halo_len") {
    read_reset_decimal(value, s.halo_len, 3, L::HALO_LEN_MIN, L::HALO_LEN_MAX);
  } else if (key == "cosmos_secs") {
    read_reset_decimal(value, s.cosmos_secs, 45, L::COSMOS_SECS_MIN, L::COSMOS_SECS_MAX);
  } else if (key == "cosmos_bright") {
    read_reset_decimal(value, s.cosmos_bright, 0.85f, L::COSMOS_BRIGHT_MIN, L::COSMOS_BRIGHT_MAX);
  } else if (key == "cosmos_cats") {
    const auto v = parse_u64(value);
    s.cosmos_cats = v ? static_cast<uint32_t>(*v & L::COSMOS_CATS_MASK) : L::COSMOS_CATS_MASK;
  } else if (key == "cosmos_mode") {
    read_capped_uint(value, s.cosmos_mode, 0, L::COSMOS_MODE_MAX);
  } else if (key == "halo") {
    read_capped_uint(value, s.halo, 0, L::HALO_MAX);
  } else if (key == "cosmos_fixed") {
    read_capped_uint(value, s.cosmos_fixed, 20, L::COSMOS_FIXED_MAX);
  } else if (key == "seed") {
    if (const auto v = parse_u64(value)) s.seed = *v;
  } else if (key == "circle") {
    read_circle(value, s);
  }
}

}  // namespace

std::string write_settings_text(const BoardSettings& s, bool include_seed) {
  std::string out;
  out.reserve(1024);
  out += SETTINGS_HEADER;
  out += '\n';
  put(out, "mode", mode_word(s.mode));
  put_bool(out, "a3", s.a3);
  put_bool(out, "single_grid", s.single_grid);
  put_bool(out, "screen_grid", s.screen_grid);
  put(out, "center", s.center);
  put(out, "corners", s.corners[0] + "," + s.corners[1] + "," + s.corners[2] + "," + s.corners[3]);
  put_bool(out, "corners_on", s.corners_on);
  put_bool(out, "ganzhi", s.ganzhi);
  put_bool(out, "daily", s.daily);
  put(out, "fixed", blank_out(s.fixed, "\r\n"));
  put(out, "font", s.font);
  put_decimal(out, "bold", s.bold);
  put_decimal(out, "gap", s.gap);
  put_decimal(out, "poster_mm", s.poster_mm);
  put_decimal(out, "single_mm", s.single_mm);
  put_uint(out, "screen_w", s.screen_w);
  put_uint(out, "screen_h", s.screen_h);
  put_decimal(out, "screen_px", s.screen_px);
  put_uint(out, "screen_theme", s.screen_theme);
  put_bool(out, "coin_on", s.coin_on);
  put_bool(out, "link_on", s.link_on);
  put_decimal(out, "link_secs", s.link_secs);
  put_bool(out, "notice_seen", s.notice_seen);
  put_profiles(out, "center_mm", s.center_mm);
  put_bool(out, "radical", s.radical);
  put_bool(out, "ring_fill", s.ring_fill);
  put_bool(out, "outer_on", s.outer_on);
  put_profiles(out, "outer_mm", s.outer_mm);
  put_decimal(out, "paper", s.paper);
  put_bool(out, "cosmos_on", s.cosmos_on);
  put_uint(out, "cosmos_cats", s.cosmos_cats);
  put_uint(out, "cosmos_mode", s.cosmos_mode);
  put_uint(out, "cosmos_fixed", s.cosmos_fixed);
  put_decimal(out, "cosmos_secs", s.cosmos_secs);
  put_decimal(out, "cosmos_bright", s.cosmos_bright);
  put_bool(out, "cosmos_names", s.cosmos_names);
  put_uint(out, "halo", s.halo);
  put_decimal(out, "halo_amt", s.halo_amt);
  put_decimal(out, "halo_len", s.halo_len);
  for (int profile = 0; profile < PROFILE_COUNT; ++profile) {
    for (const Circle& c : s.circles[profile]) {
      std::string line = std::to_string(profile);
      line += '|';
      line += format_f32_fixed(c.x, 4);
      line += '|';
      line += format_f32_fixed(c.y, 4);
      line += '|';
      line += format_f32(c.d);
      line += '|';
      line += blank_out(c.text, "\r\n|");
      put(out, "circle", line);
    }
  }
  if (include_seed) put_uint(out, "seed", s.seed);
  return out;
}

BoardSettings read_settings_text(std::string_view text) {
  BoardSettings s;
  split(text, '\n', [&](std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view key = trim_unicode_space(line.substr(0, eq));
    while (key.substr(0, BOM.size()) == BOM) key.remove_prefix(BOM.size());
    apply_line(key, trim_unicode_space(line.substr(eq + 1)), s);
  });
  return s;
}

std::optional<std::string> save_settings_file(const std::filesystem::path& folder, const BoardSettings& settings) {
  if (auto err = ensure_folder(folder)) return err;
  return write_file_atomically(folder / std::string(SETTINGS_FILE_NAME), write_settings_text(settings, false));
}

BoardSettings load_settings_file(const std::filesystem::path& folder) {
  const std::optional<std::string> text = read_whole_file(folder / std::string(SETTINGS_FILE_NAME));
  if (!text || !is_well_formed_utf8(*text)) return BoardSettings();
  return read_settings_text(*text);
}

}  // namespace lingban
