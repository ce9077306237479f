// The drawing buffer and how a picture is cut into tiles. Pictures are drawn into an ArgbCanvas
// (the rasterizer's own pixel layout) tile by tile: horizontal bands whose height depends on the
// picture's height alone, so a picture comes out the same whatever the number of threads drawing
// it or the strips it is drawn in. Units are whole pixels.
#pragma once

#include <climits>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lingban {

// A pixel buffer in the rasterizer's own layout: premultiplied 32-bit ARGB words in native byte
// order, rows of `stride` bytes top to bottom. The picture is width × height; the buffer may hold
// only its rows [first_row, end_row) (a strip cut at band_rows boundaries), `data` at first_row.
struct ArgbCanvas {
  uint8_t* data = nullptr;
  uint32_t width = 0, height = 0;
  size_t stride = 0;
  uint32_t first_row = 0;
  uint32_t end_row = UINT32_MAX;  // past the last row held; beyond `height` means all

  uint8_t* row(uint32_t y) const { return data + size_t(y - first_row) * stride; }
  uint32_t rows_end() const { return end_row < height ? end_row : height; }
};

// A rectangle of canvas pixels (whole numbers).
struct TileRect {
  double x = 0, y = 0;  // top-left corner
  double w = 0, h = 0;  // width and height
};

// Height of the bands a picture of `height` rows is drawn in (the last may be shorter): about an
// eighth of the height, at least 256 rows. A strip canvas must begin and end on band boundaries.
uint32_t band_rows(uint32_t height);

// The tiles of the rows the canvas holds, in the order they are drawn: bands top to bottom, each
// cut left to right into pieces of 16384 pixels when the canvas is wider than the 32767 pixels a
// drawing surface allows. Empty for a canvas of no pixels. A strip that does not begin and end on
// band boundaries is a programming error: it is reported on stderr and the program aborts.
std::vector<TileRect> canvas_tiles(const ArgbCanvas& canvas);

}  // namespace lingban
