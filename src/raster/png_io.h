// PNG files of board images (written through the ReplacingFile of platform/file_io.h).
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
// integers; other pixels are stored unchanged. Empty on success, else the error text
// ("無法建立 {path}：{reason}", or the encoder's message).
[[nodiscard]] ErrorText write_png(const std::string& path, const Image& image);

// Reads any PNG into 8-bit RGBA exactly as stored in the file (straight alpha, not
// premultiplied). Empty on success, else the error text ("無法讀取 {path}：{reason}"). A file too
// small to hold the size its header states is refused before the image is allocated.
[[nodiscard]] ErrorText read_png(const std::string& path, Image& out);
// The same for a PNG file held in memory (`size` bytes at `data`); the error text names it "PNG".
[[nodiscard]] ErrorText read_png_bytes(const uint8_t* data, size_t size, Image& out);

}  // namespace lingban
