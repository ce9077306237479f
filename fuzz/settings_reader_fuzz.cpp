// Fuzzes the settings reader: any bytes must read without a crash, give values inside their
// ranges, and settle after one write-and-read (writing what was read, reading it back and
// writing again gives the same text).
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "settings/settings_file.h"

namespace {

using lingban::BoardSettings;
namespace L = lingban::limits;

// Names the failed check on stderr before aborting; the abort is what makes the fuzzer report the
// input.
void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "settings reader: %s\n", what);
    std::abort();
  }
}

// Both ends count as inside, and NaN fails.
bool in(float v, float lo, float hi) { return !std::isnan(v) && v >= lo && v <= hi; }

// Runs on the record read from raw bytes and again on the one read back, so the writer cannot
// bring in a value outside the limits either.
void check_ranges(const BoardSettings& s) {
  check(in(s.bold, L::BOLD_MIN, L::BOLD_MAX), "bold");
  check(in(s.gap, L::GAP_MIN, L::GAP_MAX), "gap");
  check(in(s.poster_mm, L::POSTER_MM_MIN, L::POSTER_MM_MAX), "poster_mm");
  check(in(s.single_mm, L::SINGLE_MM_MIN, L::SINGLE_MM_MAX), "single_mm");
  check(in(s.screen_px, L::SCREEN_PX_MIN, L::SCREEN_PX_MAX), "screen_px");
  check(in(s.link_secs, L::LINK_SECS_MIN, L::LINK_SECS_MAX), "link_secs");
  check(in(s.paper, L::PAPER_MIN, L::PAPER_MAX), "paper");
  check(in(s.halo_amt, L::HALO_AMT_MIN, L::HALO_AMT_MAX), "halo_amt");
  check(in(s.halo_len, L::HALO_LEN_MIN, L::HALO_LEN_MAX), "halo_len");
  check(in(s.cosmos_secs, L::COSMOS_SECS_MIN, L::COSMOS_SECS_MAX), "cosmos_secs");
  check(in(s.cosmos_bright, L::COSMOS_BRIGHT_MIN, L::COSMOS_BRIGHT_MAX), "cosmos_bright");
  // The theme is held below a count, so the count itself is refused, while the limits after it are
  // themselves allowed values.
  check(s.screen_theme < lingban::SCREEN_THEME_COUNT, "screen_theme");
  check(s.cosmos_cats <= L::COSMOS_CATS_MASK, "cosmos_cats");
  check(s.cosmos_mode <= L::COSMOS_MODE_MAX, "cosmos_mode");
  check(s.cosmos_fixed <= L::COSMOS_FIXED_MAX, "cosmos_fixed");
  check(s.halo <= L::HALO_MAX, "halo");
  // Every profile is checked, not just the one the current mode would use.
  for (int p = 0; p < lingban::PROFILE_COUNT; ++p) {
    check(in(s.center_mm[p], L::CENTER_MM_MIN, L::CENTER_MM_MAX), "center_mm");
    check(in(s.outer_mm[p], L::OUTER_MM_MIN, L::OUTER_MM_MAX), "outer_mm");
    for (const lingban::Circle& c : s.circles[p]) {
      check(in(c.x, 0, 1) && in(c.y, 0, 1) && in(c.d, L::CIRCLE_D_MIN, L::CIRCLE_D_MAX), "circle");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const BoardSettings first = lingban::read_settings_text(text);
  check_ranges(first);
  const std::string written = lingban::write_settings_text(first, true);
  // Raw input may hold text the reader ignores, so the written form is never compared with it. The
  // comparison is between the first written text and the text written from its own reading.
  const BoardSettings second = lingban::read_settings_text(written);
  check_ranges(second);
  // The one deliberate exception: the old yes/no corner set is skipped on reading.
  const std::array<std::string, 4> old_corners = {"否", "是", "女", "男"};
  // Only the text comparison is skipped for these corners; the range checks on both records have
  // already run.
  if (first.corners != old_corners) {
    check(lingban::write_settings_text(second, true) == written, "write(read(write(read(x)))) differs");
  }
  return 0;
}
