// Encoding an 8-bit RGBA PNG on several cores. The rows (straight alpha, filtered per row, see
// png_filter.h) are cut into pieces of a fixed number of rows chosen from the image width alone;
// each piece is compressed on whichever thread is free (deflate_chunks.h) and the pieces leave in
// file order as soon as they are ready, so at most a few compressed pieces wait at any time. The
// file is one ordinary PNG: signature, IHDR, pHYs (when asked), one IDAT per piece carrying a
// single zlib stream, a last IDAT with the stream's Adler-32, IEND. The bytes depend on the image
// and the options' density, filter and piece method only, never on the thread count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/error_text.h"
#include "raster/deflate_chunks.h"
#include "raster/image.h"
#include "raster/png_filter.h"

namespace lingban {

struct PngOptions {
  uint32_t pixels_per_metre = 0;     // a pHYs chunk with this density both ways (unit metre); 0: none
  unsigned threads = 1;              // threads compressing pieces side by side (0 counts as 1)
  int filter = kPngRunsFilter;       // the filter of every row: 0..4, or chosen per row
  PieceMethod method = piece_method(PieceContent::ScreenBoard);  // how the pieces are compressed
};

// What a PNG shows, which decides how it is filtered and compressed (png_options).
enum class PngKind {
  Screen,      // screen boards, screenshots: any colours, flat areas
  PaperSheet,  // paper sheets: black anti-aliased ink on white paper
};

// The filter and piece method for `kind` (density none, one thread). Screen: rows filtered for
// runs, pieces by piece_method(ScreenBoard). PaperSheet: rows unfiltered (filter 0: on sheets the
// runs rule picks none on almost every row, and every other filter makes the file larger),
// pieces by piece_method(PaperSheet), about a third smaller than ScreenBoard's there.
PngOptions png_options(PngKind kind);

// Rows per compressed piece of an image `width` pixels wide: about 512 KiB of filtered rows, at
// least one row.
uint32_t png_piece_rows(uint32_t width);

// Takes the file's bytes in order; false stops the encoding.
using PngSink = std::function<bool(std::span<const uint8_t> bytes)>;

// Encodes the premultiplied RGBA `image` (width and height at least 1) as a PNG and hands the
// file's bytes, in order, to `sink`. Stops at the first `sink` call that returns false and then
// returns "write failed"; returns "無法建立 PNG 編碼器" when the compressor cannot allocate its state.
// Empty on success.
[[nodiscard]] ErrorText encode_png(const Image& image, const PngOptions& options, const PngSink& sink);

// Draws rows [y0, y1) of a picture, premultiplied RGBA, width × 4 bytes a row, into `rows`.
using PngStripSource = std::function<void(uint32_t y0, uint32_t y1, uint8_t* rows)>;

// The same file for a width × height picture that is never held whole: `fill` is asked for strips
// of `strip_rows` rows (the last may be shorter) top to bottom, and only the strip and the few rows
// above it that the next piece reads are kept. The bytes are those of encode_png on the whole
// picture, whatever the strip height. Fails as encode_png.
[[nodiscard]] ErrorText encode_png_strips(uint32_t width, uint32_t height, uint32_t strip_rows,
                                          const PngOptions& options, const PngStripSource& fill,
                                          const PngSink& sink);

}  // namespace lingban
