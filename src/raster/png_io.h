// PNG files of board images: written by the multi-core encoder of png_writer.h through the
// ReplacingFile of platform/file_io.h, read through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/error_text.h"
#include "platform/file_io.h"
#include "raster/image.h"
#include "raster/png_writer.h"

namespace lingban {

// Writes a premultiplied RGBA image as an 8-bit RGBA PNG with straight alpha: a pixel with alpha
// strictly between 0 and 255 has each colour c stored as min(255, (a / 2 + c × 255) / a) in
// integers; other pixels are stored unchanged. `pixels_per_metre` > 0 records the density in a
// pHYs chunk (300 dpi: 11811); 0 writes none. Compresses on `threads` threads (0:
// drawing_threads()); the bytes do not depend on it. `kind` chooses the row filters and the
// compressor (png_options in png_writer.h). Empty on success, else the error text
// ("無法建立 {path}：{reason}", or the encoder's message).
[[nodiscard]] ErrorText write_png(const std::string& path, const Image& image, uint32_t pixels_per_metre = 0,
                                  unsigned threads = 0, PngKind kind = PngKind::Screen);

// The same file (of a screen board: PngKind::Screen) for a width × height picture drawn strip by
// strip by `fill` (see encode_png_strips in png_writer.h), so that it is never held whole. Fails
// as write_png.
[[nodiscard]] ErrorText write_png_strips(const std::string& path, uint32_t width, uint32_t height,
                                         uint32_t strip_rows, uint32_t pixels_per_metre, unsigned threads,
                                         const std::function<void(uint32_t y0, uint32_t y1, uint8_t* rows)>& fill);

// The density of a pHYs chunk for `dpi` dots per inch, rounded (300 dpi: 11811; 0 for dpi ≤ 0).
uint32_t png_pixels_per_metre(float dpi);

// Reads any PNG into 8-bit RGBA exactly as stored in the file (straight alpha, not
// premultiplied). Empty on success, else the error text ("無法讀取 {path}：{reason}"). A file too
// small to hold the size its header states is refused before the image is allocated.
[[nodiscard]] ErrorText read_png(const std::string& path, Image& out);
// The same for a PNG file held in memory (`size` bytes at `data`); the error text names it "PNG".
[[nodiscard]] ErrorText read_png_bytes(const uint8_t* data, size_t size, Image& out);

}  // namespace lingban
