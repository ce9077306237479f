/*
 * Works out the window's title, its size limits and the cure for an oversized framebuffer, and
 * draws the icon in software. The size functions are arithmetic on values the caller has read, and
 * settled_window_sizes reaches the window just through the two callbacks it is given. For the
 * icon, make_icon averages 16 results of sample per pixel, sample picks a colour by distances in a
 * 64-unit drawing, and channel turns the averages into bytes.
 */
#include "app/window_look.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lingban {

std::string window_title(std::optional<LocalDate> updated) {
  std::string title = "澄曜-雲箋靈板";
  if (updated) {
    title += "\u3000更新:" + std::to_string(updated->year) + "-" + std::to_string(updated->month) + "-" +
             std::to_string(updated->day);
  }
  return title;
}

namespace {

// NaN fails the first test and infinity the second, so neither reaches the division or the casts
// to int.
float positive_or_one(float v) { return v > 0 && std::isfinite(v) ? v : 1.0f; }

}  // namespace

WindowLimits window_size_limits(float layout_scale, float pixels_per_unit) {
  const float layout = positive_or_one(layout_scale);
  const float pixels = positive_or_one(pixels_per_unit);
  WindowLimits limits;
  limits.least = {static_cast<int>(WINDOW_MIN_WIDTH * layout), static_cast<int>(WINDOW_MIN_HEIGHT * layout)};
  const int most = static_cast<int>(std::floor(static_cast<float>(WINDOW_MAX_PIXELS) / pixels));
  // The least size wins where the two conflict: at layout 5 and 2 pixels per unit the least is
  // 4800 × 3200 and the cap 4096, so the most becomes 4800 × 4096.
  limits.most = {std::max(most, limits.least.w), std::max(most, limits.least.h)};
  return limits;
}

std::optional<WindowSize> shrunk_window_size(WindowSize window, WindowSize framebuffer) {
  if (framebuffer.w <= WINDOW_MAX_PIXELS && framebuffer.h <= WINDOW_MAX_PIXELS) return std::nullopt;
  // A side within the limit is kept, so the proportions may change: a 5000 × 1000 window with a
  // 10000 × 2000 framebuffer becomes 4096 × 1000. The product is taken in double, as it could
  // overflow an int.
  const auto shrink = [](int side, int fb_side) {
    if (fb_side <= WINDOW_MAX_PIXELS) return side;
    const double scaled = std::floor(static_cast<double>(side) * WINDOW_MAX_PIXELS / fb_side);
    return std::max(static_cast<int>(scaled), 1);
  };
  return WindowSize{shrink(window.w, framebuffer.w), shrink(window.h, framebuffer.h)};
}

std::optional<WindowSizes> settled_window_sizes(const std::function<WindowSize()>& read_window,
                                                const std::function<WindowSize()>& read_framebuffer, int tries) {
  for (int i = 0; i < tries; ++i) {
    const WindowSize before = read_window();
    const WindowSize framebuffer = read_framebuffer();
    if (read_window() == before) return WindowSizes{before, framebuffer};
  }
  return std::nullopt;
}

namespace {

struct Rgb {
  float r, g, b;
};

constexpr Rgb GOLD{0.85f, 0.62f, 0.20f};
constexpr Rgb LIGHT{0.98f, 0.95f, 0.86f};
constexpr Rgb DARK{0.10f, 0.08f, 0.08f};

// Distance from (x, y) to the nearest of `count` points on a circle of `radius`, the nearest
// being found by rounding the angle of (x, y) to the points' spacing.
float distance_to_ring_dot(float x, float y, int count, float radius) {
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(count);
  const float angle = std::round(std::atan2(y, x) / step) * step;
  return std::hypot(x - radius * std::cos(angle), y - radius * std::sin(angle));
}

// The colour of a sample, or nothing outside the icon's disc.
std::optional<Rgb> sample(float x, float y) {
  const float d = std::hypot(x, y);
  if (d > 30.72f) return std::nullopt;
  if (d > 28.48f) return GOLD;
  // The first match wins, so the dots are tested only between the centre disc and the rim. y grows
  // downwards in the image, so the light dot sits above the centre.
  if (d < 10.24f) return std::hypot(x, y + 2.24f) < 3.2f ? LIGHT : DARK;
  if (distance_to_ring_dot(x, y, 10, 16.64f) < 2.2912f) return DARK;
  if (distance_to_ring_dot(x, y, 16, 23.68f) < 2.5024f) return DARK;
  return LIGHT;
}

uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(std::round(v * 255.0f), 0.0f, 255.0f)); }

}  // namespace

IconImage make_window_icon() { return make_icon(ICON_SIZE); }

IconImage make_icon(int size) {
  IconImage icon;
  icon.width = size;
  icon.height = size;
  // Image pixels per drawing unit; exactly 1 at the window icon's size, so its samples are unchanged.
  const float unit = static_cast<float>(ICON_SIZE) / static_cast<float>(size);
  icon.rgba.assign(static_cast<size_t>(icon.width) * icon.height * 4, 0);
  for (int j = 0; j < icon.height; ++j) {
    for (int i = 0; i < icon.width; ++i) {
      float r = 0, g = 0, b = 0;
      int covered = 0;
      for (int a = 0; a < 4; ++a) {
        for (int k = 0; k < 4; ++k) {
          const float x = (static_cast<float>(i) + 0.125f + 0.25f * static_cast<float>(a)) * unit - 32.0f;
          const float y = (static_cast<float>(j) + (static_cast<float>(k) + 0.5f) * 0.25f) * unit - 32.0f;
          if (const auto c = sample(x, y)) {
            r += c->r;
            g += c->g;
            b += c->b;
            ++covered;
          }
        }
      }
      if (covered == 0) continue;  // fully transparent black
      uint8_t* px = &icon.rgba[(static_cast<size_t>(j) * icon.width + i) * 4];
      // Colour is averaged over the covered samples alone, so edge pixels are not darkened;
      // coverage goes to alpha. With 8 of 16 samples covered, alpha is 0.5 × 255 = 127.5, rounded
      // to 128.
      const float n = static_cast<float>(covered);
      px[0] = channel(r / n);
      px[1] = channel(g / n);
      px[2] = channel(b / n);
      px[3] = channel(n / 16.0f);
    }
  }
  return icon;
}

}  // namespace lingban
