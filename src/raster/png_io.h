// PNG files of board images: written by the multi-core encoder of png_writer.h through the
// ReplacingFile of platform/file_io.h, read through libpng.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/error_text.h"
#include "platform/file_io.h"
#include "raster/image.h"

namespace lingban {

// Writes a premultiplied RGBA image as an 8-bit RGBA PNG with straight alpha: a pixel with alpha
// strictly between 0 and 255 has each colour c stored as min(255, (a / 2 + c × 255) / a) in
// integers; other pixels are stored unchanged. `pixels_per_metre` > 0 records the density in a
// pHYs chunk (300 dpi: 11811); 0 writes none. Compresses on `threads` threads (0:
// drawing_threads()); the bytes do not depend on it. Empty on success, else the error text
// ("無法建立 {path}：{reason}", or the encoder's message).
[[nodiscard]] ErrorText write_png(const std::string& path, const Image& image, uint32_t pixels_per_metre = 0,
                                  unsigned threads = 0);

// The density of a pHYs chunk for `dpi` dots per inch, rounded (300 dpi: 11811; 0 for dpi ≤ 0).
uint32_t png_pixels_per_metre(float dpi);

// Reads any PNG into 8-bit RGBA exactly as stored in the file (straight alpha, not
// premultiplied). Empty on success, else the error text.
[[nodiscard]] ErrorText read_png(const std::string& path, Image& out);

}  // namespace lingban
