// The rows of a PNG image as the file stores them before compression: straight (not
// premultiplied) alpha, then one filter per row (PNG filter types 0 none, 1 sub, 2 up,
// 3 average, 4 Paeth) for 8-bit RGBA, 4 bytes per pixel. Plain loops over caller buffers;
// nothing here allocates or fails.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lingban {

// Straight alpha from premultiplied RGBA: a pixel with 0 < a < 255 has each colour c stored as
// min(255, (a / 2 + c × 255) / a) in integers; other pixels are copied unchanged.
void unpremultiply_row(const uint8_t* src, uint8_t* dst, uint32_t width);

// Chooses the filter per row: the first (in type order) whose filtered bytes, read as signed,
// have the smallest sum of absolute values, the rule libpng applies by default.
inline constexpr int kPngAdaptiveFilter = -1;

// Chooses the filter per row for long runs: of none, sub and up, the first (in type order) whose
// filtered bytes differ least often from the byte one pixel before. Average and Paeth, which
// predict smooth shading, are left out: they cost the most and won 2 rows of a 150 dpi paper
// sheet's 1754 and none of a screen board's. The screen boards' piece compressor (ISA-L) finds
// runs at once where it misses many of the longer matches zlib's search finds. On screen boards
// (flat colours, mostly filter 0) its files are 23 to 28 % smaller than under libpng's rule (15 to
// 22 % under zlib-6 on libpng's rows). Paper sheets are written with filter 0 instead
// (png_options in png_writer.h): the rule picks it on almost every sheet row, and skipping the
// choice gives files within 0.2 % of the same size for 30 to 80 % less filtering time.
inline constexpr int kPngRunsFilter = -2;

// Filters one RGBA row of `bytes` bytes against the row above (`above` all zero for the first
// row) with filter type `filter` (0..4, kPngAdaptiveFilter or kPngRunsFilter). Writes the filter
// type byte then the filtered bytes into `out` (bytes + 1). `scratch` (bytes) is used by the two
// choices.
void filter_png_row(int filter, const uint8_t* above, const uint8_t* row, size_t bytes, uint8_t* out,
                    uint8_t* scratch);

}  // namespace lingban
