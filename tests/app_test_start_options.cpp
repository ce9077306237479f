// The window's start-up options and its look (title and icon).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "app/start_options.h"
#include "app/window_look.h"

namespace lingban {
namespace {

using Args = std::vector<std::string>;

TEST(StartOptionsParsing, EveryField) {
  const Args args = {"--shot", "/tmp/a b.png", "--mode", "single",  "--circle-page", "--cosmos", "30",
                     "--halo", "+1",           "--halo-len", "12.5", "--paper",      "0.25"};
  StartOptions want;
  want.shot_path = "/tmp/a b.png";
  want.mode = LayoutMode::Single;
  want.circle_page = true;
  want.cosmos_scene = 30;  // clamping is the window's business
  want.halo_level = 1;
  want.halo_len = 12.5f;
  want.paper = 0.25f;
  EXPECT_EQ(parse_start_options(args), want);
}

TEST(StartOptionsParsing, InvalidOrMissingValuesStayUnset) {
  EXPECT_EQ(parse_start_options({}), StartOptions{});
  const StartOptions o = parse_start_options(
      {"--cosmos", "-1", "--halo", " 2", "--halo-len", "nan", "--paper", "0,5", "--mode", "Screen", "--shot"});
  EXPECT_EQ(o.cosmos_scene, std::nullopt);
  EXPECT_EQ(o.halo_level, std::nullopt);
  EXPECT_EQ(o.halo_len, std::nullopt);
  EXPECT_EQ(o.paper, std::nullopt);
  EXPECT_EQ(o.mode, LayoutMode::Poster);  // any other word is the poster
  EXPECT_EQ(o.shot_path, std::nullopt);   // last argument: no value
  EXPECT_FALSE(o.circle_page);
  EXPECT_EQ(parse_start_options({"--paper", "inf"}).paper, std::numeric_limits<float>::infinity());
  EXPECT_EQ(parse_start_options({"--cosmos", "99999999999999999999"}).cosmos_scene, std::nullopt);
}

TEST(WindowLook, Title) {
  EXPECT_EQ(window_title(std::nullopt), "澄曜-雲箋靈板");
  EXPECT_EQ(window_title(LocalDate{2025, 3, 7}), "澄曜-雲箋靈板\u3000更新:2025-3-7");
  EXPECT_EQ(window_title(LocalDate{2024, 12, 31}), "澄曜-雲箋靈板　更新:2024-12-31");
}

// The window system is asked to keep the framebuffer within what the GL driver takes: at most
// WINDOW_MAX_PIXELS (8 192) framebuffer pixels a side, whatever the pixels per window unit.
TEST(WindowLook, SizeLimitsKeepTheFramebufferWithinTheDriversReach) {
  struct Case {
    float layout, pixels_per_unit;
    WindowLimits want;
  };
  const Case cases[] = {
      {1, 1, {{960, 640}, {8192, 8192}}},
      {2, 1, {{1920, 1280}, {8192, 8192}}},  // X11 at 200 %: window units are pixels
      {1, 2, {{960, 640}, {4096, 4096}}},    // a scaled desktop: two pixels a unit
      {1, 3, {{960, 640}, {2730, 2730}}},
      {0, 0, {{960, 640}, {8192, 8192}}},    // unknown scales count as 1
      {1, 40, {{960, 640}, {960, 640}}},     // never below the least size
  };
  for (const Case& c : cases) {
    EXPECT_EQ(window_size_limits(c.layout, c.pixels_per_unit), c.want) << c.layout << " " << c.pixels_per_unit;
  }
}

// A window made larger than the limits anyway (no window manager, a resize sent straight to the
// window) is shrunk before it is drawn; a window within them is left alone.
TEST(WindowLook, AnOversizedWindowIsShrunkBeforeItIsDrawn) {
  struct Case {
    WindowSize window, framebuffer;
    std::optional<WindowSize> want;
  };
  const Case cases[] = {
      {{1280, 860}, {1280, 860}, std::nullopt},
      {{8192, 8192}, {8192, 8192}, std::nullopt},
      {{32767, 32767}, {32767, 32767}, WindowSize{8192, 8192}},
      {{32767, 500}, {32767, 500}, WindowSize{8192, 500}},
      {{700, 20000}, {700, 20000}, WindowSize{700, 8192}},
      {{16383, 900}, {32766, 1800}, WindowSize{4096, 900}},  // two pixels a unit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shrunk_window_size(c.window, c.framebuffer), c.want) << c.framebuffer.w << "×" << c.framebuffer.h;
  }
}

// A resize landing between the window's and the framebuffer's size reads paired 1280 × 860 with
// 32 767 × 32 767 and shrank the window to 320 × 215: the pair is read again until the window's
// size holds across it, and a size that never holds gives nothing to act on.
TEST(WindowLook, SizesAreReadAsOnePairAcrossAResize) {
  struct Case {
    std::vector<WindowSize> window_reads;  // in order; the last repeats
    WindowSize framebuffer;
    std::optional<WindowSize> want_window;
  };
  const WindowSize small{1280, 860}, huge{32767, 32767};
  const Case cases[] = {
      {{small}, small, small},                                  // nothing moves
      {{small, huge}, huge, huge},                              // resized between the first two reads
      {{small, {1300, 860}, {1400, 860}, {1500, 860}, {1600, 860}, {1700, 860}, {1800, 860}}, small, std::nullopt},
  };
  for (const Case& c : cases) {
    size_t next = 0;
    const auto read_window = [&] { return c.window_reads[std::min(next++, c.window_reads.size() - 1)]; };
    const auto sizes = settled_window_sizes(read_window, [&] { return c.framebuffer; });
    ASSERT_EQ(sizes.has_value(), c.want_window.has_value()) << c.window_reads.size();
    if (!sizes) continue;
    EXPECT_EQ(sizes->window, *c.want_window);
    EXPECT_EQ(sizes->framebuffer, c.framebuffer);
  }
  // The pair the loop then acts on: the whole window shrunk to the driver's reach.
  size_t next = 0;
  const std::vector<WindowSize> reads = {small, huge};
  const auto sizes = settled_window_sizes([&] { return reads[std::min<size_t>(next++, 1)]; }, [&] { return huge; });
  ASSERT_TRUE(sizes.has_value());
  EXPECT_EQ(shrunk_window_size(sizes->window, sizes->framebuffer), (WindowSize{8192, 8192}));
}

TEST(WindowLook, Icon) {
  const IconImage icon = make_window_icon();
  ASSERT_EQ(icon.width, 64);
  ASSERT_EQ(icon.height, 64);
  ASSERT_EQ(icon.rgba.size(), 64u * 64u * 4u);
  auto px = [&](int i, int j) {
    const uint8_t* p = &icon.rgba[(static_cast<size_t>(j) * 64 + i) * 4];
    return std::array<int, 4>{p[0], p[1], p[2], p[3]};
  };
  using Px = std::array<int, 4>;
  // Pixel (i, j) samples x = i + 0.125..0.875 − 32, y = j + 0.125..0.875 − 32.
  EXPECT_EQ(px(0, 0), (Px{0, 0, 0, 0}));      // corner: outside the disc
  EXPECT_EQ(px(63, 63), (Px{0, 0, 0, 0}));
  EXPECT_EQ(px(31, 29), (Px{250, 242, 219, 255}));  // centre dot around (0, −2.24)
  EXPECT_EQ(px(36, 32), (Px{26, 20, 20, 255}));     // dark centre disc
  EXPECT_EQ(px(32, 12), (Px{250, 242, 219, 255}));  // light disc between the rings (y ≈ −19.5)
  EXPECT_EQ(px(2, 32), (Px{217, 158, 51, 255}));    // gold rim at x ≈ −29.5
  EXPECT_EQ(px(48, 32), (Px{26, 20, 20, 255}));     // inner dot at angle 0, radius 16.64
  EXPECT_EQ(px(55, 32), (Px{26, 20, 20, 255}));     // outer dot at angle 0, radius 23.68
  // The rim's outer edge is partly covered: alpha strictly between 0 and 255, colour still gold.
  const Px edge = px(32, 1);  // y from −30.875 to −30.125: about half inside 30.72
  EXPECT_GT(edge[3], 0);
  EXPECT_LT(edge[3], 255);
  EXPECT_EQ(edge[0], 217);
  // Symmetric left to right: the picture has a mirror axis at x = 0 except the dot rings' rounding.
  EXPECT_EQ(px(20, 40), px(43, 40));
}

TEST(WindowLook, IconAtTheDesktopSizes) {
  // The window's own size is the window icon itself.
  const IconImage window = make_window_icon();
  const IconImage same = make_icon(ICON_SIZE);
  EXPECT_EQ(same.width, ICON_SIZE);
  EXPECT_EQ(same.rgba, window.rgba);

  // Opaque share of the whole 64 px icon, the reference for the others.
  auto opaque_share = [](const IconImage& icon) {
    size_t opaque = 0;
    for (size_t p = 3; p < icon.rgba.size(); p += 4) opaque += icon.rgba[p] == 255;
    return static_cast<double>(opaque) / (static_cast<double>(icon.width) * icon.height);
  };
  const double share64 = opaque_share(window);
  for (const int size : {48, 128, 256}) {
    SCOPED_TRACE(size);
    const IconImage icon = make_icon(size);
    ASSERT_EQ(icon.width, size);
    ASSERT_EQ(icon.height, size);
    ASSERT_EQ(icon.rgba.size(), static_cast<size_t>(size) * size * 4);
    auto px = [&](double fx, double fy) {  // the pixel at a fraction of the picture
      const int i = static_cast<int>(fx * size), j = static_cast<int>(fy * size);
      const uint8_t* p = &icon.rgba[(static_cast<size_t>(j) * size + i) * 4];
      return std::array<int, 4>{p[0], p[1], p[2], p[3]};
    };
    using Px = std::array<int, 4>;
    EXPECT_EQ(px(0, 0), (Px{0, 0, 0, 0}));          // corners outside the disc
    EXPECT_EQ(px(0.99, 0.99), (Px{0, 0, 0, 0}));
    EXPECT_EQ(px(0.56, 0.5), (Px{26, 20, 20, 255}));   // dark centre disc (x ≈ 4 units)
    EXPECT_EQ(px(0.5, 0.19), (Px{250, 242, 219, 255}));  // light face between the rings
    EXPECT_EQ(px(0.035, 0.5), (Px{217, 158, 51, 255}));  // gold rim (x ≈ −29.7 units)
    // The same picture: the share of opaque pixels stays within a pixel's width of the rim.
    EXPECT_NEAR(opaque_share(icon), share64, 0.03);
  }
}

}  // namespace
}  // namespace lingban
