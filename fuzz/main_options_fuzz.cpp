// Fuzzes the command line as batch export reads it: the input split on NUL bytes is the argument
// list. Every option lookup, the road choice and the "--circle" list (parsed, then repaired for
// each layout mode) must finish without a crash, and the repaired circles must be drawable
// (finite values, at most one circle per item of the list).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "main/circle_option.h"
#include "main/options.h"

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "command line: %s\n", what);
    std::abort();
  }
}

std::vector<std::string> split_on_nul(std::string_view text) {
  std::vector<std::string> args;
  size_t start = 0;
  for (;;) {
    const size_t nul = text.find('\0', start);
    args.emplace_back(text.substr(start, nul == std::string_view::npos ? std::string_view::npos : nul - start));
    if (nul == std::string_view::npos) return args;
    start = nul + 1;
  }
}

constexpr std::string_view FLAG_OPTIONS[] = {"--selftest", "--a3", "--grid", "--daily", "--radical", "--fill",
                                              "--no-coin"};
constexpr std::string_view VALUE_OPTIONS[] = {"--export", "--out", "--font", "--fixed", "--text", "--circle"};
constexpr std::string_view NUMBER_OPTIONS[] = {"--seed", "--arrange", "--w", "--h", "--center-mm", "--paper"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string> args = split_on_nul({reinterpret_cast<const char*>(data), size});
  for (std::string_view o : FLAG_OPTIONS) (void)lingban::has_option(args, o);
  for (std::string_view o : VALUE_OPTIONS) {
    const auto v = lingban::option_value(args, o);
    check(!v || v->size() <= size, "value longer than the input");
  }
  for (std::string_view o : NUMBER_OPTIONS) {
    (void)lingban::option_u64(args, o);
    (void)lingban::option_u32(args, o);
    (void)lingban::option_f32(args, o);
  }
  (void)lingban::choose_road(args);

  const auto list = lingban::option_value(args, "--circle");
  if (!list) return 0;
  const std::vector<lingban::Circle> parsed = lingban::parse_circle_list(*list).circles;
  // Every circle needs three commas and ends at a semicolon or the end of the list.
  check(parsed.size() * 4 <= list->size() + 1, "more circles than items");
  for (lingban::LayoutMode mode :
       {lingban::LayoutMode::Poster, lingban::LayoutMode::Single, lingban::LayoutMode::Screen}) {
    std::vector<lingban::Circle> circles = parsed;
    const lingban::BoardSettings s;
    (void)lingban::tame_circles(circles, 0, s, mode);
    for (const lingban::Circle& c : circles) {
      check(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.d), "circle not finite after repair");
    }
  }
  return 0;
}
