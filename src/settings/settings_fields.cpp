/*
 * Describes the settings in one table, where each row joins a file key to a member of
 * BoardSettings and to the rules for its values. Reading, writing and building the key all visit
 * the type of that member pointer, so a new setting of an existing type needs only a member and a
 * row. The seed and the circle lists have no row; settings_build_key adds them by hand. Reading
 * starts from the values already in the record, so what a bad value leaves behind depends on the
 * row.
 */
#include "settings/settings_fields.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <optional>

#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

namespace L = limits;
using B = BoardSettings;

// The corner line an early version wrote for a yes/no board; it is left out on reading.
constexpr std::string_view OLD_ANSWER_CORNERS = "否,是,女,男";

// Row makers, one per kind of field, so the table reads as one line per setting.
constexpr SettingsField flag(std::string_view key, bool B::*m, BuildUse build = BuildUse::Shapes) {
  // The bad-value rule plays no part for a flag, since the reader turns any text into true or
  // false.
  return {key, m, OnBadValue::Keep, FieldRule::Plain, 0, 0, 0, build};
}
constexpr SettingsField word(std::string_view key, LayoutMode B::*m) { return {key, m}; }
constexpr SettingsField corners(std::string_view key, std::array<std::string, 4> B::*m) { return {key, m}; }
constexpr SettingsField text(std::string_view key, std::string B::*m, FieldRule rule = FieldRule::Plain) {
  return {key, m, OnBadValue::Keep, rule};
}
// Text that is no number leaves the field as it was: with poster_mm at 14, "abc" keeps 14.
constexpr SettingsField kept_decimal(std::string_view key, float B::*m, float lo, float hi,
                                     BuildUse build = BuildUse::Shapes) {
  return {key, m, OnBadValue::Keep, FieldRule::Plain, lo, hi, 0, build};
}
// Text that is no number puts the default back, whatever the field held: "abc" for paper gives
// 1.0.
constexpr SettingsField reset_decimal(std::string_view key, float B::*m, float lo, float hi,
                                      BuildUse build = BuildUse::Shapes) {
  return {key, m, OnBadValue::Reset, FieldRule::Plain, lo, hi, 0, build};
}
// No upper limit but the 32-bit width: "4294967296" does not fit, counts as bad and restores the
// default.
constexpr SettingsField whole(std::string_view key, uint32_t B::*m) { return {key, m, OnBadValue::Reset}; }
// A number above the cap is lowered to it and does not count as bad.
constexpr SettingsField capped(std::string_view key, uint32_t B::*m, uint32_t cap, BuildUse build = BuildUse::Shapes) {
  return {key, m, OnBadValue::Reset, FieldRule::Capped, 0, 0, cap, build};
}
// Bits outside the mask are dropped: with mask 1023, "1025" reads as 1.
constexpr SettingsField masked(std::string_view key, uint32_t B::*m, uint32_t mask, BuildUse build = BuildUse::Shapes) {
  return {key, m, OnBadValue::Reset, FieldRule::Masked, 0, 0, mask, build};
}
// Range and bad-value rule apply to each entry of the list separately.
constexpr SettingsField profiles(std::string_view key, std::array<float, PROFILE_COUNT> B::*m, float lo, float hi) {
  return {key, m, OnBadValue::Keep, FieldRule::Plain, lo, hi};
}

// Rows marked with this are left out of settings_build_key, so changing them does not change the
// key. A setting that the key must reflect may not carry it.
constexpr BuildUse DISPLAY = BuildUse::DisplayOnly;

// The order is the order of the lines in the file; changing it changes every file written.
constexpr SettingsField FIELDS[] = {
    word("mode", &B::mode),
    flag("a3", &B::a3),
    flag("single_grid", &B::single_grid),
    flag("screen_grid", &B::screen_grid),
    text("center", &B::center),
    corners("corners", &B::corners),
    flag("corners_on", &B::corners_on),
    flag("ganzhi", &B::ganzhi),
    flag("daily", &B::daily),
    text("fixed", &B::fixed, FieldRule::BlankLineBreaks),
    text("font", &B::font),
    kept_decimal("bold", &B::bold, L::BOLD_MIN, L::BOLD_MAX),
    kept_decimal("gap", &B::gap, L::GAP_MIN, L::GAP_MAX),
    kept_decimal("poster_mm", &B::poster_mm, L::POSTER_MM_MIN, L::POSTER_MM_MAX),
    kept_decimal("single_mm", &B::single_mm, L::SINGLE_MM_MIN, L::SINGLE_MM_MAX),
    whole("screen_w", &B::screen_w),
    whole("screen_h", &B::screen_h),
    kept_decimal("screen_px", &B::screen_px, L::SCREEN_PX_MIN, L::SCREEN_PX_MAX),
    capped("screen_theme", &B::screen_theme, SCREEN_THEME_COUNT - 1),
    flag("coin_on", &B::coin_on),
    flag("link_on", &B::link_on),
    kept_decimal("link_secs", &B::link_secs, L::LINK_SECS_MIN, L::LINK_SECS_MAX),
    flag("notice_seen", &B::notice_seen),
    profiles("center_mm", &B::center_mm, L::CENTER_MM_MIN, L::CENTER_MM_MAX),
    flag("radical", &B::radical),
    flag("ring_fill", &B::ring_fill),
    flag("outer_on", &B::outer_on),
    profiles("outer_mm", &B::outer_mm, L::OUTER_MM_MIN, L::OUTER_MM_MAX),
    reset_decimal("paper", &B::paper, L::PAPER_MIN, L::PAPER_MAX),
    flag("cosmos_on", &B::cosmos_on, DISPLAY),
    masked("cosmos_cats", &B::cosmos_cats, L::COSMOS_CATS_MASK, DISPLAY),
    capped("cosmos_mode", &B::cosmos_mode, L::COSMOS_MODE_MAX, DISPLAY),
    capped("cosmos_fixed", &B::cosmos_fixed, L::COSMOS_FIXED_MAX, DISPLAY),
    reset_decimal("cosmos_secs", &B::cosmos_secs, L::COSMOS_SECS_MIN, L::COSMOS_SECS_MAX, DISPLAY),
    reset_decimal("cosmos_bright", &B::cosmos_bright, L::COSMOS_BRIGHT_MIN, L::COSMOS_BRIGHT_MAX, DISPLAY),
    flag("cosmos_names", &B::cosmos_names, DISPLAY),
    capped("halo", &B::halo, L::HALO_MAX, DISPLAY),
    reset_decimal("halo_amt", &B::halo_amt, L::HALO_AMT_MIN, L::HALO_AMT_MAX, DISPLAY),
    reset_decimal("halo_len", &B::halo_len, L::HALO_LEN_MIN, L::HALO_LEN_MAX, DISPLAY),
    flag("record_on", &B::record_on, DISPLAY),
    kept_decimal("record_secs", &B::record_secs, L::RECORD_SECS_MIN, L::RECORD_SECS_MAX, DISPLAY),
    kept_decimal("record_break_secs", &B::record_break_secs, L::RECORD_BREAK_SECS_MIN, L::RECORD_BREAK_SECS_MAX,
                 DISPLAY),
};

// Overload set for std::visit.
template <typename... F>
struct Overloaded : F... {
  using F::operator()...;
};
// Lets Overloaded{...} take its types from the lambdas. std::visit compiles only when every member
// type a row can hold has a matching lambda, so a new type must be handled in each visit.
template <typename... F>
Overloaded(F...) -> Overloaded<F...>;

// ---- Reading ----

// A decimal clamped into the row's range; a bad one per the row's rule.
void read_decimal(const SettingsField& f, std::string_view value, float& field, float default_value) {
  // The parser accepts infinities, which the clamp brings to the nearer end: "inf" for poster_mm
  // gives 30. It refuses NaN, which std::clamp would let through.
  if (const auto v = parse_f32(value)) {
    field = std::clamp(*v, f.lo, f.hi);
  } else if (f.on_bad == OnBadValue::Reset) {
    field = default_value;
  }
}

void read_whole(const SettingsField& f, std::string_view value, uint32_t& field, uint32_t default_value) {
  std::optional<uint32_t> v;
  switch (f.rule) {
    case FieldRule::Capped:
      // Read in 64 bits so that a number too wide for the field is still capped: "5000000000" for
      // halo gives 2, not the default. The minimum is taken before the narrowing cast.
      if (const auto wide = parse_u64(value)) v = static_cast<uint32_t>(std::min<uint64_t>(*wide, f.limit));
      break;
    case FieldRule::Masked:
      // Masking before the cast keeps the result within the field's 32 bits.
      if (const auto wide = parse_u64(value)) v = static_cast<uint32_t>(*wide & f.limit);
      break;
    default:
      v = parse_u32(value);
      break;
  }
  if (v) {
    field = *v;
  } else if (f.on_bad == OnBadValue::Reset) {
    field = default_value;
  }
}

// What a corner's text is written without: the list's separator and line breaks.
constexpr std::string_view CORNER_BLANKED = ",\r\n";
// The set is spelled out by hand, so this ties its first character to the separator the reader
// splits on.
static_assert(CORNER_BLANKED[0] == CORNER_SEPARATOR);

void read_corners(std::string_view value, std::array<std::string, 4>& corners) {
  // The corners keep the values they had before this line.
  if (value == OLD_ANSWER_CORNERS) return;
  // Starts from four empty texts, so a short list clears the rest: "神,仙" leaves the last two
  // corners empty, not at their defaults. Parts beyond the fourth are ignored.
  std::array<std::string, 4> parts;
  size_t index = 0;
  for_each_part(value, CORNER_SEPARATOR, [&](std::string_view part) {
    if (index < parts.size()) parts[index] = std::string(trim_unicode_space(part));
    ++index;
  });
  corners = std::move(parts);
}

void read_profiles(const SettingsField& f, std::string_view value, std::array<float, PROFILE_COUNT>& field,
                   const std::array<float, PROFILE_COUNT>& defaults) {
  // Unlike the corners, entries that are not listed keep their values: "60,40" changes only the
  // first two profiles.
  size_t index = 0;
  for_each_part(value, ',', [&](std::string_view part) {
    // Under the Keep rule a bad part changes nothing but still uses up its position, so in
    // "40,x,30" the 30 goes to the third profile.
    if (index < field.size()) read_decimal(f, trim_unicode_space(part), field[index], defaults[index]);
    ++index;
  });
}

// ---- Writing ----

void put(std::string& out, std::string_view key, std::string_view value) {
  out += key;
  out += '=';
  out += value;
  out += '\n';
}

// ---- Build key ----

struct KeyWriter {
  std::string out;
  void tag(std::string_view name) {
    out += name;
    out += '=';
  }
  void text(std::string_view name, std::string_view v) {
    tag(name);
    // The byte count in front keeps texts that contain ";" or "=" from being taken for key
    // structure: "a;b" becomes "3:a;b;". The character "靈" counts as 3.
    out += std::to_string(v.size());
    out += ':';
    out += v;
    out += ';';
  }
  void num(std::string_view name, uint64_t v) {
    tag(name);
    out += std::to_string(v);
    out += ';';
  }
  void real(std::string_view name, float v) {
    char buf[16];
    // The bit pattern tells any two different floats apart without rounding or locale: 1.0 is
    // "3f800000". Zero and negative zero compare equal but give different keys.
    std::snprintf(buf, sizeof buf, "%08x", std::bit_cast<uint32_t>(v));
    tag(name);
    out += buf;
    out += ';';
  }
};

void add_to_key(const SettingsField& f, const BoardSettings& s, KeyWriter& k) {
  std::visit(Overloaded{
                 [&](bool B::*m) { k.num(f.key, s.*m ? 1 : 0); },
                 [&](std::string B::*m) { k.text(f.key, s.*m); },
                 [&](LayoutMode B::*m) { k.num(f.key, static_cast<uint64_t>(s.*m)); },
                 [&](std::array<std::string, 4> B::*m) {
                   // The four corners share one tag; their fixed number and order tell them apart.
                   for (const std::string& c : s.*m) k.text(f.key, c);
                 },
                 [&](float B::*m) { k.real(f.key, s.*m); },
                 [&](uint32_t B::*m) { k.num(f.key, s.*m); },
                 [&](std::array<float, PROFILE_COUNT> B::*m) {
                   // The entries of all profiles go in, so changing one that the current layout
                   // does not use changes the key as well.
                   for (float v : s.*m) k.real(f.key, v);
                 },
             },
             f.member);
}

}  // namespace

std::span<const SettingsField> settings_fields() { return FIELDS; }

const SettingsField* find_settings_field(std::string_view key) {
  // The returned pointer leads into the constant table and stays valid for the whole run; an
  // unknown key gives null.
  for (const SettingsField& f : FIELDS) {
    if (f.key == key) return &f;
  }
  return nullptr;
}

const BoardSettings& settings_defaults() {
  // A fixed seed keeps the clock out of the defaults. The object is built on the first call and
  // shared by all later ones.
  static const BoardSettings defaults(0);
  return defaults;
}

void read_settings_field(const SettingsField& f, std::string_view value, BoardSettings& s) {
  // The defaults serve only rows that reset on a bad value. A flag is true for exactly "1", so
  // "true" or an empty value turns off even a flag that is on by default.
  const BoardSettings& d = settings_defaults();
  std::visit(Overloaded{
                 [&](bool B::*m) { s.*m = value == "1"; },
                 [&](std::string B::*m) { s.*m = std::string(value); },
                 [&](LayoutMode B::*m) { s.*m = mode_from_word(value); },
                 [&](std::array<std::string, 4> B::*m) { read_corners(value, s.*m); },
                 [&](float B::*m) { read_decimal(f, value, s.*m, d.*m); },
                 [&](uint32_t B::*m) { read_whole(f, value, s.*m, d.*m); },
                 [&](std::array<float, PROFILE_COUNT> B::*m) { read_profiles(f, value, s.*m, d.*m); },
             },
             f.member);
}

void write_settings_field(const SettingsField& f, const BoardSettings& s, std::string& out) {
  std::visit(Overloaded{
                 [&](bool B::*m) { put(out, f.key, s.*m ? "1" : "0"); },
                 [&](std::string B::*m) {
                   // Each setting takes one line of the file, so a line break inside the value
                   // would cut it short on reading.
                   put(out, f.key, f.rule == FieldRule::BlankLineBreaks ? blank_out(s.*m, "\r\n") : s.*m);
                 },
                 [&](LayoutMode B::*m) { put(out, f.key, mode_word(s.*m)); },
                 [&](std::array<std::string, 4> B::*m) {
                   std::string joined;
                   for (size_t i = 0; i < (s.*m).size(); ++i) {
                     // Goes by the index and not by whether `joined` is empty, because an empty
                     // first corner still needs its separator: without it every later corner would
                     // move up one place.
                     if (i > 0) joined += CORNER_SEPARATOR;
                     joined += blank_out((s.*m)[i], CORNER_BLANKED);
                   }
                   put(out, f.key, joined);
                 },
                 [&](float B::*m) { put(out, f.key, format_f32(s.*m)); },
                 [&](uint32_t B::*m) { put(out, f.key, std::to_string(s.*m)); },
                 [&](std::array<float, PROFILE_COUNT> B::*m) {
                   std::string joined;
                   for (float v : s.*m) {
                     // Testing for empty text is enough here, since format_f32 returns at least
                     // one character.
                     if (!joined.empty()) joined += ',';
                     joined += format_f32(v);
                   }
                   put(out, f.key, joined);
                 },
             },
             f.member);
}

bool corner_character_allowed(char32_t c) {
  const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
  // The separator would split the corner in two when the list is read back, and white space would
  // be trimmed away. Surrogates and values above U+10FFFF are not characters that UTF-8 can
  // encode.
  return c != static_cast<char32_t>(CORNER_SEPARATOR) && !control && !is_unicode_space(c) && c <= 0x10FFFF &&
         !(c >= 0xD800 && c <= 0xDFFF);
}

// Takes the first usable character and skips what comes before it: " ,靈x" gives "靈". When none is
// usable the result is empty.
std::string corner_character(std::string_view text) {
  for (size_t pos = 0; pos < text.size();) {
    size_t length = 1;
    const char32_t c = decode_utf8_at(text, pos, length);
    const std::string_view bytes = text.substr(pos, length);
    // The bytes are checked as well as the code point, because a malformed byte can decode to
    // U+FFFD, which the character test alone would allow.
    if (is_well_formed_utf8(bytes) && corner_character_allowed(c)) return std::string(bytes);
    pos += length;
  }
  return {};
}

std::string settings_build_key(const BoardSettings& s) {
  KeyWriter k;
  k.out.reserve(512);
  for (const SettingsField& f : FIELDS) {
    // The key follows the table order and carries the field names, so reordering or renaming rows
    // changes every key.
    if (f.build == BuildUse::Shapes) add_to_key(f, s, k);
  }
  k.num("seed", s.seed);
  for (const auto& list : s.circles) {
    // The count is written even for an empty list, so the same circle under another profile gives
    // another key: "circles=1;" with its values and then "circles=0;", against "circles=0;" first.
    k.num("circles", list.size());
    for (const Circle& c : list) {
      k.real("x", c.x);
      k.real("y", c.y);
      k.real("d", c.d);
      k.text("t", c.text);
    }
  }
  // The text is a member of a local object, which a plain return would copy, so the move is
  // spelled out.
  return std::move(k.out);
}

}  // namespace lingban
