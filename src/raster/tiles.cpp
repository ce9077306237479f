/*
 * Lays a grid of bands and columns over the rows a canvas holds. The band height comes from the
 * full picture height, not the strip's, so separate strips share one grid.
 */
#include "raster/tiles.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace lingban {

namespace {

// Drawing surfaces are at most 32767 pixels on a side; wider canvases are cut into tiles of this
// width.
constexpr uint32_t MAX_TILE = 16384;
constexpr uint32_t MAX_SURFACE_SIDE = 32767;

}  // namespace

uint32_t band_rows(uint32_t height) {
  // The 64-bit sum cannot wrap. The eighth is rounded up: 3000 rows give 375, 1000 rows give the
  // minimum 256, and 200000 rows are capped at 16384.
  return std::min(MAX_TILE, std::max<uint32_t>(256, uint32_t((uint64_t{height} + 7) / 8)));
}

std::vector<TileRect> canvas_tiles(const ArgbCanvas& canvas) {
  std::vector<TileRect> tiles;
  if (canvas.width == 0 || canvas.height == 0) return tiles;
  const uint32_t step_x = canvas.width <= MAX_SURFACE_SIDE ? canvas.width : MAX_TILE;
  const uint32_t step_y = band_rows(canvas.height);
  // A strip that reaches the picture's last row is exempt from the end test, since that row rarely
  // falls on a multiple.
  if (canvas.first_row % step_y != 0 || (canvas.rows_end() != canvas.height && canvas.rows_end() % step_y != 0)) {
    std::fprintf(stderr, "draw_tiles: strip %u..%u is not cut at bands of %u rows\n", canvas.first_row,
                 canvas.rows_end(), step_y);
    std::abort();
  }
  for (uint32_t y0 = canvas.first_row; y0 < canvas.rows_end(); y0 += step_y) {
    for (uint32_t x0 = 0; x0 < canvas.width; x0 += step_x) {
      tiles.push_back({double(x0), double(y0), double(std::min(step_x, canvas.width - x0)),
                       double(std::min(step_y, canvas.height - y0))});
    }
  }
  return tiles;
}

}  // namespace lingban
