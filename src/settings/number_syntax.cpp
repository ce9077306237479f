/*
 * Converts between text and numbers by fixed rules instead of the looser ones of the standard
 * library. The integer parsers accumulate digits with an overflow test, the 32-bit one on top of
 * the 64-bit one. The decimal parser first checks the grammar by hand and then lets
 * std::from_chars compute the value. The formatters go through std::to_chars, and the shortest
 * form is rearranged from scientific into positional notation.
 */
#include "settings/number_syntax.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace lingban {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Only `a` is folded, so `b` must be given in lower case.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (lower_ascii(a[i]) != b[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<uint64_t> parse_u64(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tested before multiplying, since unsigned overflow wraps silently. With value
    // 1844674407370955161 a next digit 5 passes and reaches the maximum, while a 6 is refused.
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

std::optional<uint32_t> parse_u32(std::string_view text) {
  const std::optional<uint64_t> v = parse_u64(text);
  if (!v || *v > std::numeric_limits<uint32_t>::max()) return std::nullopt;
  return static_cast<uint32_t>(*v);
}

std::optional<float> parse_f32(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    // std::from_chars does not accept a leading "+", so the sign is taken off here and multiplied
    // back in at the end. A second sign, as in "+-5", then fails for want of digits.
    text.remove_prefix(1);
  }
  const float sign = negative ? -1.0f : 1.0f;
  if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity")) {
    return sign * std::numeric_limits<float>::infinity();
  }

  // Check the grammar ourselves: the library conversion accepts more ("nan", "nan(...)").
  // While checking, note the decimal exponent of the first non-zero digit, which tells an
  // overflow from an underflow when the value does not fit.
  size_t i = 0;
  size_t mantissa_digits = 0;
  int64_t lead_exponent = 0;  // position of the leading non-zero digit, 10^lead_exponent
  bool seen_nonzero = false;
  int64_t int_digits_after_lead = 0;
  while (i < text.size() && is_digit(text[i])) {
    if (seen_nonzero) {
      ++int_digits_after_lead;
    } else if (text[i] != '0') {
      seen_nonzero = true;
    }
    ++mantissa_digits;
    ++i;
  }
  // Digits after the leading one give its power of ten: "0120" has two, so 2.
  if (seen_nonzero) lead_exponent = int_digits_after_lead;
  if (i < text.size() && text[i] == '.') {
    ++i;
    int64_t fraction_position = 0;
    while (i < text.size() && is_digit(text[i])) {
      ++fraction_position;
      if (!seen_nonzero && text[i] != '0') {
        seen_nonzero = true;
        // The place after the point, negated: "0.05" gives -2.
        lead_exponent = -fraction_position;
      }
      ++mantissa_digits;
      ++i;
    }
  }
  // Refuses "", "-", "." and "e5", which have no digit before the exponent; "2." and ".5" pass.
  if (mantissa_digits == 0) return std::nullopt;
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool exponent_negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
      exponent_negative = text[i] == '-';
      ++i;
    }
    size_t exponent_digits = 0;
    while (i < text.size() && is_digit(text[i])) {
      // Saturate: anything past a billion is already far outside the float range.
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (text[i] - '0');
      ++exponent_digits;
      ++i;
    }
    if (exponent_digits == 0) return std::nullopt;
    if (exponent_negative) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;

  float value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec == std::errc::result_out_of_range) {
    // from_chars reports too large and too small alike, so the sign of the true exponent decides.
    // "0.001e50" has -3 + 50 = 47 and becomes infinity; "1000e-60" has 3 - 60 = -57 and becomes
    // zero.
    const bool overflow = seen_nonzero && lead_exponent + exponent > 0;
    return overflow ? sign * std::numeric_limits<float>::infinity() : sign * 0.0f;
  }
  if (result.ec != std::errc() || result.ptr != text.data() + text.size()) return std::nullopt;
  // Multiplying keeps the sign of a zero, so "-0" reads as negative zero.
  return sign * value;
}

std::string format_f32(float value) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  // Shortest round-trip digits in scientific form, then laid out positionally.
  char buf[64];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<size_t>(result.ptr - buf));
  std::string out;
  size_t i = 0;
  if (sci[i] == '-') {
    out += '-';
    ++i;
  }
  std::string digits;
  while (i < sci.size() && sci[i] != 'e') {
    if (sci[i] != '.') digits += sci[i];
    ++i;
  }
  const int exponent = std::atoi(std::string(sci.substr(i + 1)).c_str());
  // The value is 0.d1d2d3... × 10^(exponent + 1).
  const int point = exponent + 1;  // digits before the decimal point
  // 0.35 arrives as "3.5e-01": digits "35", point 0, giving "0." and "35". 1.12 has point 1 and
  // splits into "1" and "12". 1e20 has one digit and point 21, so 20 zeros follow. Zero is "0e+00"
  // with point 1 and comes out as "0".
  const int n = static_cast<int>(digits.size());
  if (point <= 0) {
    out += "0.";
    out.append(static_cast<size_t>(-point), '0');
    out += digits;
  } else if (point >= n) {
    out += digits;
    out.append(static_cast<size_t>(point - n), '0');
  } else {
    out.append(digits, 0, static_cast<size_t>(point));
    out += '.';
    out.append(digits, static_cast<size_t>(point), std::string::npos);
  }
  return out;
}

std::string format_f32_fixed(float value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[128];
  const auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  // When so many decimals are asked for that the buffer is too small, the shortest form is
  // returned and the number of decimals is not kept.
  if (result.ec != std::errc()) return format_f32(value);
  return std::string(buf, result.ptr);
}

}  // namespace lingban
