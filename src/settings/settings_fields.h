// The settings field table: every field of BoardSettings that the settings file keeps on a
// "key=value" line, described once. The file reader, the file writer and the board's build key
// are driven by it, so a new setting is one new row (and one member of BoardSettings).
//
// A row names the key, the member, how a bad value is treated, the range from `limits` and
// whether the board's build depends on the field. The member's type decides the text form:
//   bool                         "1" is true, any other text false; written 1 / 0
//   std::string                  taken as it is after trimming
//   LayoutMode                   its word (mode_word / mode_from_word)
//   the four corner texts        comma-separated, each trimmed; missing ones empty; the line an
//                                early version wrote for yes/no boards ("否,是,女,男") is skipped;
//                                written with "," and line breaks blanked out, so one corner can
//                                never split or end the list
//   float                        a decimal clamped into [lo, hi]
//   uint32_t                     a whole number, cut to `limit` or masked with it by the rule
//   the five per-profile floats  comma-separated decimals, each clamped into [lo, hi]
// No default is typed in the table: a reset takes the field's value in settings_defaults(), that
// is the member initializers of BoardSettings.
// The circle lines, the seed and the legacy lines are not rows; settings_file.cpp reads and
// writes them, and settings_build_key() adds the circles and the seed.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "settings/board_settings.h"

namespace lingban {

// The member a row describes.
using FieldMember = std::variant<bool BoardSettings::*, std::string BoardSettings::*, LayoutMode BoardSettings::*,
                                 std::array<std::string, 4> BoardSettings::*, float BoardSettings::*,
                                 uint32_t BoardSettings::*, std::array<float, PROFILE_COUNT> BoardSettings::*>;

// What a value that does not parse does to a number field (whole numbers, decimals, and each
// part of the per-profile decimals).
enum class OnBadValue : uint8_t {
  Keep,   // the field keeps the value it had (from the defaults or an earlier line)
  Reset,  // the field goes back to its default
};

// Extra rule of a row, by member type.
enum class FieldRule : uint8_t {
  Plain,
  BlankLineBreaks,  // text: line breaks are written as spaces so the value stays on its line
  Capped,           // whole number: a larger value becomes `limit`
  Masked,           // whole number: only the bits of `limit` are kept
};

// Whether the board has to be built again when the field changes.
enum class BuildUse : uint8_t {
  Shapes,       // part of the build key
  DisplayOnly,  // drawn over a finished board (halo, cosmos): left out of the build key
};

struct SettingsField {
  std::string_view key;                  // the text before "=" in the file
  FieldMember member;                    // which field; its type is the kind of row
  OnBadValue on_bad = OnBadValue::Keep;  // number rows only: flags, texts and words have no bad value
  FieldRule rule = FieldRule::Plain;
  float lo = 0, hi = 0;  // decimals: the clamp range
  uint32_t limit = 0;    // whole numbers: the cap or the mask
  BuildUse build = BuildUse::Shapes;
};

// The rows in the order the settings file lists them.
std::span<const SettingsField> settings_fields();

// The row of `key`, or null.
const SettingsField* find_settings_field(std::string_view key);

// The defaults every reset falls back to: BoardSettings with the seed 0.
const BoardSettings& settings_defaults();

// Applies one value (already trimmed) of the row's key to `settings`. Never fails: bad values
// follow the row's rule. Linear in the length of the value.
void read_settings_field(const SettingsField& field, std::string_view value, BoardSettings& settings);

// Appends the row's line, "key=value\n", to `out`.
void write_settings_field(const SettingsField& field, const BoardSettings& settings, std::string& out);

// ---- Corner characters ----
// A corner field holds one character (the board shows only the first CJK character of a corner
// anyway). The four corners share one line of the settings file, joined by CORNER_SEPARATOR, so
// the field refuses the separator, white space (the reader trims it) and control characters.

inline constexpr char CORNER_SEPARATOR = ',';

// Whether a corner field takes the character.
bool corner_character_allowed(char32_t c);

// What a corner field keeps of a typed or pasted text: its first well-formed character that
// corner_character_allowed takes, or "" when there is none.
std::string corner_character(std::string_view text);

// Canonical text of every setting a board's build depends on: the Shapes rows, the seed and the
// circles (floats by their exact bits, texts length-prefixed), so it changes whenever one of them
// changes and stays the same when only display-only fields change.
std::string settings_build_key(const BoardSettings& settings);

}  // namespace lingban
