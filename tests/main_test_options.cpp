/*
 * Feeds small argument lists to the command-line readers and compares the results with expected
 * values. The lookup cases settle which element counts as an option's value, the number cases put
 * one text through three converters, and the dispatch cases turn a whole list into a road and, for
 * an export, a layout mode. The lists carry no program name, so their first element is already an
 * argument.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "main/options.h"

namespace lingban {
namespace {

using Args = std::vector<std::string>;

TEST(OptionLookup, WholeArgumentCaseSensitiveFirstOccurrence) {
  const Args args = {"--seed", "5", "--SEED", "6", "--seed", "7", "--seedx", "8"};
  EXPECT_EQ(option_value(args, "--seed"), "5");
  EXPECT_EQ(option_value(args, "--SEED"), "6");
  // "--see" is a prefix of "--seed", so a lookup by prefix would wrongly return "5" here.
  EXPECT_EQ(option_value(args, "--see"), std::nullopt);
  EXPECT_TRUE(has_option(args, "--seedx"));
  EXPECT_FALSE(has_option(args, "--Seedx"));
  // As the last argument an option has no value.
  EXPECT_EQ(option_value(Args{"a", "--out"}, "--out"), std::nullopt);
  EXPECT_EQ(option_value(Args{}, "--out"), std::nullopt);
  // The first occurrence decides, even when its value is invalid.
  EXPECT_EQ(option_u64(Args{"--seed", "x", "--seed", "5"}, "--seed"), std::nullopt);
}

TEST(OptionLookup, NumberValues) {
  struct Case {
    const char* value;
    std::optional<uint64_t> u64;
    std::optional<uint32_t> u32;
    std::optional<float> f32;
  };
  const float inf = std::numeric_limits<float>::infinity();
  // The texts sit at the edges where the three types part ways. 4294967296 is 2^32, one more than
  // uint32_t can hold, so only the u32 column is empty. 18446744073709551616 is 2^64, too large
  // for uint64_t, yet a power of two that a float holds exactly. Infinity counts as a float value
  // but nan does not.
  const Case cases[] = {
      {"+42", 42, 42, 42.0f},
      {"42", 42, 42, 42.0f},
      {"-1", std::nullopt, std::nullopt, -1.0f},
      {" 5", std::nullopt, std::nullopt, std::nullopt},
      {"5 ", std::nullopt, std::nullopt, std::nullopt},
      {"1e3", std::nullopt, std::nullopt, 1000.0f},
      {"inf", std::nullopt, std::nullopt, inf},
      {"nan", std::nullopt, std::nullopt, std::nullopt},
      {"4294967296", 4294967296ULL, std::nullopt, 4294967296.0f},
      {"18446744073709551616", std::nullopt, std::nullopt, 18446744073709551616.0f},
      {"", std::nullopt, std::nullopt, std::nullopt},
      {"4x", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const Args args = {"--n", c.value};
    // An empty optional equals only another empty one, so a rejected text fails the test if a
    // reader returns 0 for it.
    EXPECT_EQ(option_u64(args, "--n"), c.u64) << c.value;
    EXPECT_EQ(option_u32(args, "--n"), c.u32) << c.value;
    EXPECT_EQ(option_f32(args, "--n"), c.f32) << c.value;
  }
}

TEST(Dispatch, Roads) {
  struct Case {
    Args args;
    Road road;
    LayoutMode mode;
  };
  // The word after "--export" is taken as the mode even if it looks like an option, so "--export
  // --out" is still an export.
  const Case cases[] = {
      {{}, Road::Interactive, LayoutMode::Poster},
      {{"--export", "single", "--out", "a.pdf"}, Road::BatchExport, LayoutMode::Single},
      {{"--export", "screen"}, Road::BatchExport, LayoutMode::Screen},
      {{"--export", "poster"}, Road::BatchExport, LayoutMode::Poster},
      {{"--export", "Single"}, Road::BatchExport, LayoutMode::Poster},  // other words make a poster
      {{"--export", "--out"}, Road::BatchExport, LayoutMode::Poster},
      {{"--out", "a.pdf", "--export"}, Road::Interactive, LayoutMode::Poster},  // no mode word
      {{"--export", "single", "--selftest"}, Road::SelfCheck, LayoutMode::Poster},
      {{"--mode", "screen", "--selftest", "--shot", "x.png"}, Road::SelfCheck, LayoutMode::Poster},
      {{"--selftest", "--export", "screen"}, Road::SelfCheck, LayoutMode::Poster},
      {{"--SELFTEST", "--Export", "single"}, Road::Interactive, LayoutMode::Poster},
      {{"--export", "screen", "--export", "single"}, Road::BatchExport, LayoutMode::Screen},
      // The usage text and the version come before export and the window, after the self-check.
      {{"--help"}, Road::Help, LayoutMode::Poster},
      {{"--export", "single", "--out", "a.pdf", "--help"}, Road::Help, LayoutMode::Poster},
      {{"--mode", "screen", "--help", "--version"}, Road::Help, LayoutMode::Poster},
      {{"--version"}, Road::Version, LayoutMode::Poster},
      {{"--export", "screen", "--version"}, Road::Version, LayoutMode::Poster},
      {{"--help", "--selftest"}, Road::SelfCheck, LayoutMode::Poster},
      {{"-h", "--HELP", "-v", "--Version"}, Road::Interactive, LayoutMode::Poster},  // not ours: ignored
  };
  for (const Case& c : cases) {
    const RoadChoice choice = choose_road(c.args);
    EXPECT_EQ(choice.road, c.road);
    // The mode is compared for exports only. In the other rows Poster just fills the field, even
    // where the arguments name "screen" or "single".
    if (c.road == Road::BatchExport) {
      EXPECT_EQ(choice.export_mode, c.mode);
    }
  }
}

}  // namespace
}  // namespace lingban
