#include "export/sheet_image.h"

#include <algorithm>

#include "raster/page_images.h"

namespace lingban {

Image render_sheet_image(const Board& board, float bold, bool a3, bool single, float dpi, size_t index,
                         GlyphPaths& paths, unsigned threads) {
  const SheetSpec geom = sheet_spec(a3, single, dpi, index);
  Image image;
  image.width = std::max<uint32_t>(geom.width_px, 1);
  image.height = std::max<uint32_t>(geom.height_px, 1);
  image.pixels.resize(size_t{image.width} * image.height * 4);
  const ArgbCanvas canvas{image.pixels.data(), image.width, image.height, image.row_bytes()};
  // Each band turns into RGBA as soon as it is drawn, while it is still in the cache.
  paint_sheet(canvas, board, bold, geom, paths, threads, [&image](const TileRect& tile) {
    for (uint32_t y = uint32_t(tile.y); y < uint32_t(tile.y + tile.h); ++y) {
      argb_to_rgba(image.pixel(uint32_t(tile.x), y), size_t(tile.w));
    }
  });
  return image;
}

}  // namespace lingban
