// The one number syntax of the program, shared by the command line and every file it reads.
//
// Unsigned integers: decimal digits with at most one leading "+", nothing else (no spaces, no
// "-", no hex); the value must fit the target width.
// Decimals: an optional sign, then digits with an optional decimal point and an optional
// exponent ("1", "+1.5", "-.5", "2.", "1e3", "1.5E-2"), or "inf" / "infinity" in any letter case.
// Nothing else: no spaces, no hex, no "nan" (a NaN would slip through every clamp). The value is
// the nearest 32-bit float; values too large become ±infinity, values too small ±0. The
// conversion does not depend on the locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lingban {

std::optional<uint64_t> parse_u64(std::string_view text);
std::optional<uint32_t> parse_u32(std::string_view text);
std::optional<float> parse_f32(std::string_view text);

// The shortest decimal text that reads back to the same float, in positional notation with no
// fractional part for whole numbers: 0.35, 1.12, 11, 56, 0.0000001, 100000000000000000000.
// Infinities are "inf" / "-inf"; a NaN is "nan" (which parse_f32 refuses).
std::string format_f32(float value);
// The float with exactly `decimals` digits after the point, rounded from its exact value
// (0.5 with 4 decimals is "0.5000").
std::string format_f32_fixed(float value, int decimals);

}  // namespace lingban
