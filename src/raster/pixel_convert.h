// Turning the drawing buffer's pixels into what the files want: the rasterizer draws premultiplied
// 32-bit ARGB words in native byte order (see ArgbCanvas); PNG files take R, G, B, A bytes and the
// PDF's grey images take one byte per pixel. Both calls work on whole pixels and cannot fail.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lingban {

// Converts native ARGB32 words to R, G, B, A bytes in place (both premultiplied).
void argb_to_rgba(uint8_t* data, size_t pixel_count);
// Extracts the green channel of native ARGB32 words into one byte per pixel.
void argb_green(const uint8_t* data, size_t pixel_count, uint8_t* grey);

}  // namespace lingban
