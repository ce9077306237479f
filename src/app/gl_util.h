// Small OpenGL helpers of the window: board textures, premultiplied drawing and window pictures.
#pragma once

#include <string>

#include "raster/image.h"

struct ImDrawList;

namespace lingban {

// Uploads a premultiplied RGBA image into the texture (created when 0): linear filtering, clamp
// to edge, no mipmaps.
void upload_texture(unsigned& texture, const Image& image);
void delete_texture(unsigned& texture);

// Brackets drawing of premultiplied images in a draw list: blending ONE, ONE_MINUS_SRC_ALPHA
// until the end call restores the toolkit's state.
void begin_premultiplied(ImDrawList* dl);
void end_premultiplied(ImDrawList* dl);

// Reads the back buffer (width × height pixels of the current framebuffer) into an opaque RGBA
// image, top row first.
Image read_back_buffer(int width, int height);

}  // namespace lingban
