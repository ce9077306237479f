/*
 * Checks the text rules beneath the settings file: numbers to and from text, trimming, line
 * splitting and UTF-8 validity. Most tests walk a table of inputs and wanted results, where an
 * empty optional means that the text must be refused. The parsers take no surrounding white space,
 * so callers trim first. Formatting and parsing are also tied together by a round trip over many
 * floats, which must come back bit for bit.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {
namespace {

constexpr float INF = std::numeric_limits<float>::infinity();

// One leading plus and then nothing but ASCII digits is accepted. Leading zeros are harmless (007
// is 7), while any minus is refused, even in "-0".
TEST(NumberSyntax, UnsignedIntegers) {
  struct Case {
    const char* text;
    std::optional<uint64_t> want;
  };
  const Case cases[] = {
      {"0", 0},
      {"42", 42},
      {"+42", 42},
      {"007", 7},
      {"18446744073709551615", UINT64_MAX},
      {"18446744073709551616", std::nullopt},  // one past 64 bits
      {"99999999999999999999999", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"++1", std::nullopt},
      {"-1", std::nullopt},
      {"-0", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"4x", std::nullopt},
      {"0x10", std::nullopt},
      {"1e3", std::nullopt},
      {"1.0", std::nullopt},
      {"１２", std::nullopt},  // full-width digits
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_u64(c.text), c.want) << c.text;
  }
}

TEST(NumberSyntax, ThirtyTwoBitLimit) {
  EXPECT_EQ(parse_u32("4294967295"), 4294967295u);
  EXPECT_EQ(parse_u32("+4294967295"), 4294967295u);
  EXPECT_EQ(parse_u32("4294967296"), std::nullopt);
  EXPECT_EQ(parse_u32("1920"), 1920u);
}

// A well-formed number is never refused for its size: too large gives infinity (1e39) and too
// small gives zero (1e-50). NaN in any spelling is refused, so a caller that clamps never has to
// deal with it.
TEST(NumberSyntax, Decimals) {
  struct Case {
    const char* text;
    std::optional<float> want;
  };
  const Case cases[] = {
      {"0", 0.0f},
      {"1.12", 1.12f},
      {"+1.5", 1.5f},
      {"-2.25", -2.25f},
      {".5", 0.5f},
      {"-.5", -0.5f},
      {"5.", 5.0f},
      {"1e3", 1000.0f},
      {"1E3", 1000.0f},
      {"2.5e-1", 0.25f},
      {"1e+2", 100.0f},
      {"0.1", 0.1f},
      {"inf", INF},
      {"+Inf", INF},
      {"-INFINITY", -INF},
      {"infinity", INF},
      {"1e39", INF},    // beyond the float range
      {"-1e39", -INF},
      {"1e99999999999999999999", INF},
      {"1e-50", 0.0f},  // below the smallest float
      {"0.000000000000000000000000000000000000000000000000000001e5", 0.0f},
      {"1e-40", 1e-40f},  // subnormal, still representable
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"-nan", std::nullopt},
      {"nan(1)", std::nullopt},
      {"infinit", std::nullopt},
      {"", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {".", std::nullopt},
      {"e5", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"1.2.3", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"0x1p3", std::nullopt},
      {"1,5", std::nullopt},
      {"++1", std::nullopt},
      {"1f", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<float> got = parse_f32(c.text);
    // Both sides must agree on whether there is a value before either is dereferenced; a mismatch
    // ends the test here.
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    if (got) {
      EXPECT_EQ(*got, *c.want) << c.text;
    }
  }
  // -0.0 equals 0.0 in a comparison, so the sign kept by an underflow or by "-0" can only be seen
  // through signbit.
  EXPECT_TRUE(std::signbit(*parse_f32("-1e-50")));
  EXPECT_TRUE(std::signbit(*parse_f32("-0")));
}

// The text has the fewest digits that still identify the float, and no exponent at any size: 1e20
// is written out with all its zeros.
TEST(NumberSyntax, ShortestDecimalText) {
  struct Case {
    float value;
    const char* want;
  };
  const Case cases[] = {
      {0.35f, "0.35"},  {1.12f, "1.12"}, {11.0f, "11"},     {56.0f, "56"},          {0.8f, "0.8"},
      {0.0f, "0"},      {-0.0f, "-0"},   {1023.5f, "1023.5"}, {1e-7f, "0.0000001"}, {-2.5f, "-2.5"},
      {1e20f, "100000000000000000000"}, {INF, "inf"},   {-INF, "-inf"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(format_f32(c.value), c.want);
  }
  EXPECT_EQ(format_f32(std::numeric_limits<float>::quiet_NaN()), "nan");
}

TEST(NumberSyntax, ShortestTextReadsBackExactly) {
  // A spread of floats, whole, tiny and huge.
  uint32_t bits = 0x3f800000u;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float v;
    static_assert(sizeof v == sizeof bits);
    std::memcpy(&v, &bits, sizeof v);
    // A NaN is written as "nan", which parse_f32 refuses, so it cannot make the round trip.
    if (std::isnan(v)) continue;
    const std::string text = format_f32(v);
    const std::optional<float> back = parse_f32(text);
    ASSERT_TRUE(back.has_value()) << text;
    // Comparing the bytes, not the values, also tells -0 from 0.
    ASSERT_EQ(std::memcmp(&*back, &v, sizeof v), 0) << text;
  }
}

TEST(NumberSyntax, FixedDecimals) {
  EXPECT_EQ(format_f32_fixed(0.5f, 4), "0.5000");
  EXPECT_EQ(format_f32_fixed(0.12345f, 4), "0.1235");  // 0.12345f is a little above 0.12345
  EXPECT_EQ(format_f32_fixed(1.0f, 4), "1.0000");
  // 0.03125 is 1/32 and exact in binary, so it lies midway between 0.0312 and 0.0313, and the even
  // last digit wins.
  EXPECT_EQ(format_f32_fixed(0.03125f, 4), "0.0312");  // an exact tie rounds to even
}

TEST(TextSyntax, TrimUnicodeSpace) {
  struct Case {
    const char* text;
    const char* want;
  };
  const Case cases[] = {
      {"  a b  ", "a b"},
      {"\t\r\n\v\fa\t", "a"},
      {"\u3000靈\u3000", "靈"},
      {"\u00A0\u2003x\u202F\u205F", "x"},
      {"\u0085y\u2028\u2029", "y"},
      {"   ", ""},
      {"", ""},
      {"\u200Bz", "\u200Bz"},  // zero-width space is not white space
      {"\xEF\xBB\xBFk", "\xEF\xBB\xBFk"},  // nor is the byte-order mark
      {" \xFF ", "\xFF"},  // stray bytes are ordinary characters
  };
  for (const Case& c : cases) {
    EXPECT_EQ(trim_unicode_space(c.text), c.want) << c.text;
  }
}

TEST(TextSyntax, LinesEndWithLfCrLfOrALoneCr) {
  struct Case {
    const char* text;
    const char* want;  // the lines, each followed by "|"
  };
  const Case cases[] = {
      {"a\nb\n", "a|b|"},        {"a\r\nb\r\n", "a|b|"}, {"a\rb\r", "a|b|"},
      {"a\rb\r\nc\nd", "a|b|c|d|"}, {"a\n\rb", "a||b|"},    {"a\r\rb", "a||b|"},
      {"\r\n", "|"},              {"", ""},                 {"x", "x|"},
  };
  for (const Case& c : cases) {
    std::string got;
    // The bar after each line makes empty lines countable: "a\n\rb" gives "a||b|" because LF
    // followed by CR is two line ends, whereas CR LF is one. Empty text has no line at all, and a
    // last line without an end still counts.
    for_each_line(c.text, [&](std::string_view line) { got.append(line).append("|"); });
    EXPECT_EQ(got, c.want) << c.text;
  }
}

// Validity means more than the right lead and continuation bytes: overlong forms, surrogates and
// values above U+10FFFF are refused as well, while the replacement character is accepted like any
// other.
TEST(TextSyntax, Utf8Validity) {
  EXPECT_TRUE(is_well_formed_utf8("靈板 abc \xF0\xA0\x80\x80"));
  EXPECT_TRUE(is_well_formed_utf8("\xEF\xBF\xBD"));  // U+FFFD itself
  EXPECT_FALSE(is_well_formed_utf8("\xFF"));
  EXPECT_FALSE(is_well_formed_utf8("\xC0\xAF"));          // overlong
  EXPECT_FALSE(is_well_formed_utf8("\xED\xA0\x80"));      // surrogate
  EXPECT_FALSE(is_well_formed_utf8("\xE9\x9D"));          // cut short
  EXPECT_FALSE(is_well_formed_utf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

}  // namespace
}  // namespace lingban
