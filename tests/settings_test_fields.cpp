#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>

#include "settings/settings_fields.h"
#include "settings/settings_file.h"

namespace lingban {
namespace {

using B = BoardSettings;

// The number fields whose bad values reset them to their defaults; every other number field
// keeps the value it had.
const std::set<std::string> RESET_ON_BAD = {"paper",       "cosmos_secs",  "cosmos_bright", "halo_amt",
                                            "halo_len",    "screen_w",     "screen_h",      "screen_theme",
                                            "cosmos_cats", "cosmos_mode",  "cosmos_fixed",  "halo"};

TEST(SettingsFields, BadNumbersKeepOrResetFieldByField) {
  const B& d = settings_defaults();
  size_t checked = 0;
  for (const SettingsField& f : settings_fields()) {
    const std::string key(f.key);
    const bool reset = RESET_ON_BAD.count(key) > 0;
    if (const auto* m = std::get_if<float B::*>(&f.member)) {
      // A valid value other than the default first, then a bad one.
      const float first = d.**m == f.hi ? f.lo : f.hi;
      const B s = read_settings_text(key + "=" + std::to_string(first) + "\n" + key + "=bad\n");
      EXPECT_EQ(s.**m, reset ? d.**m : first) << key;
      ++checked;
    } else if (const auto* u = std::get_if<uint32_t B::*>(&f.member)) {
      const uint32_t first = d.**u == 1 ? 2 : 1;
      const B s = read_settings_text(key + "=" + std::to_string(first) + "\n" + key + "=-1\n");
      EXPECT_EQ(s.**u, reset ? d.**u : first) << key;
      ++checked;
    } else if (const auto* p = std::get_if<std::array<float, PROFILE_COUNT> B::*>(&f.member)) {
      const B s = read_settings_text(key + "=" + std::to_string(f.hi) + ",,,,\n" + key + "=x,x,x,x,x\n");
      std::array<float, PROFILE_COUNT> want = d.**p;
      if (!reset) want[0] = f.hi;
      EXPECT_EQ(s.**p, want) << key;
      ++checked;
    }
  }
  // bold gap poster_mm single_mm screen_px link_secs record_secs record_break_secs, center_mm
  // outer_mm and the reset list.
  EXPECT_EQ(checked, 10 + RESET_ON_BAD.size());
}

TEST(SettingsFields, DefaultsLieInsideTheirRanges) {
  const B& d = settings_defaults();
  for (const SettingsField& f : settings_fields()) {
    if (const auto* m = std::get_if<float B::*>(&f.member)) {
      EXPECT_GE(d.**m, f.lo) << f.key;
      EXPECT_LE(d.**m, f.hi) << f.key;
    } else if (const auto* p = std::get_if<std::array<float, PROFILE_COUNT> B::*>(&f.member)) {
      for (float v : d.**p) {
        EXPECT_GE(v, f.lo) << f.key;
        EXPECT_LE(v, f.hi) << f.key;
      }
    } else if (const auto* u = std::get_if<uint32_t B::*>(&f.member)) {
      if (f.rule == FieldRule::Capped) {
        EXPECT_LE(d.**u, f.limit) << f.key;
      } else if (f.rule == FieldRule::Masked) {
        EXPECT_EQ(d.**u & ~f.limit, 0u) << f.key;
      }
    }
  }
}

TEST(SettingsFields, KeysAreUniqueAndFoundByName) {
  std::set<std::string_view> keys;
  for (const SettingsField& f : settings_fields()) {
    EXPECT_TRUE(keys.insert(f.key).second) << f.key;
    EXPECT_EQ(find_settings_field(f.key), &f) << f.key;
  }
  // The special lines are read outside the table.
  for (const char* key : {"circle", "seed", "coin_mm", "", "MODE"}) EXPECT_EQ(find_settings_field(key), nullptr) << key;
}

// The fields drawn over a finished board: changing them needs no new build.
const std::set<std::string> DISPLAY_ONLY = {"cosmos_on",   "cosmos_cats",   "cosmos_mode",  "cosmos_fixed", "cosmos_secs",
                                            "cosmos_bright", "cosmos_names", "halo",         "halo_amt",     "halo_len",
                                            "record_on",     "record_secs",  "record_break_secs"};

TEST(SettingsFields, BuildKeyLeavesOutExactlyTheDisplayOnlyFields) {
  const B base(3);
  const std::string key = settings_build_key(base);
  for (const SettingsField& f : settings_fields()) {
    // Change the field through the file format, to a value the reader accepts and keeps.
    std::string value;
    if (std::holds_alternative<bool B::*>(f.member)) {
      value = base.*std::get<bool B::*>(f.member) ? "0" : "1";
    } else if (std::holds_alternative<float B::*>(f.member)) {
      value = std::to_string(base.*std::get<float B::*>(f.member) == f.lo ? f.hi : f.lo);
    } else if (std::holds_alternative<uint32_t B::*>(f.member)) {
      value = base.*std::get<uint32_t B::*>(f.member) == 1 ? "2" : "1";
    } else if (std::holds_alternative<LayoutMode B::*>(f.member)) {
      value = "screen";
    } else {
      value = "9,9,9,9,9";  // texts, corners and the per-profile decimals (clamped)
    }
    const B changed = read_settings_text(write_settings_text(base, true) + std::string(f.key) + "=" + value + "\n");
    ASSERT_NE(changed, base) << f.key;
    if (DISPLAY_ONLY.count(std::string(f.key)) > 0) {
      EXPECT_EQ(settings_build_key(changed), key) << f.key;
    } else {
      EXPECT_NE(settings_build_key(changed), key) << f.key;
    }
  }
}

// A corner field keeps one character: the first one a corner may hold. The list's separator, white
// space (the reader would trim it), control characters and broken UTF-8 are passed over.
TEST(CornerCharacter, TheFirstCharacterACornerMayHold) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"神", "神"},
      {"神仙", "神"},
      {",X", "X"},
      {",", ""},
      {" \u3000\t神", "神"},
      {"\n\r\x7f\u0085仙", "仙"},
      {"\xFF\xE4\xB8聖", "聖"},  // a stray byte and a cut-off sequence
      {"𠀀x", "𠀀"},
      {"，", "，"},  // the full-width comma is only a character
      {"|=#", "|"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(corner_character(c.typed), c.kept) << c.typed;
  EXPECT_FALSE(corner_character_allowed(U','));
  EXPECT_FALSE(corner_character_allowed(U' '));
  EXPECT_FALSE(corner_character_allowed(U'\u3000'));
  EXPECT_FALSE(corner_character_allowed(U'\n'));
  EXPECT_TRUE(corner_character_allowed(U'真'));
}

}  // namespace
}  // namespace lingban
