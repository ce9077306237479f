// Drawing a Board into an RGBA image: paper, discs and circles, and every placed character as a
// filled vector outline, rotated and scaled.
#pragma once

#include <cairo.h>

#include <climits>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "layout/board.h"
#include "platform/parallel_for.h"
#include "raster/glyph_outline.h"
#include "raster/image.h"

namespace lingban {

class GlyphRasterizer;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// Colours and stroke weight for drawing a board.
struct BoardStyle {
  float bold = 0;            // extra stroke weight of characters, 0 to 1.5
  float paper_strength = 1;  // 0 = paper gone, 1 = full; clamped to [0, 1] when used
  Rgb paper{255, 255, 255};  // background
  Rgb ink{0, 0, 0};          // board characters, circle outlines, centre-circle ring, outer ring
  Rgb accent{0, 0, 0};       // fill of the centre disc behind a centre character
  Rgb centre_ink{255, 255, 255};  // the centre character
  bool operator==(const BoardStyle&) const = default;
};

// Black on white at full strength: previews of paper products, PDF and paper PNG.
BoardStyle paper_style(float bold);
// Full-screen theme 0..4 (SCREEN_THEME_NAMES); a theme number above 4 counts as 0.
BoardStyle screen_style(uint32_t theme, float bold, float paper_strength);

// Where a render gets its outlines: called at most once per distinct code point per render.
using OutlineSource = std::function<std::shared_ptr<const GlyphOutline>(uint32_t code_point)>;
OutlineSource outline_source(const GlyphRasterizer& font);

// Draws `board` into a width × height image (0 counts as 1): board point (x, y) lands at pixel
// ((x − origin_x) × scale, (y − origin_y) × scale) and lengths are multiplied by scale. The image
// leaves premultiplied RGBA. Elements with non-finite or absurd geometry are left out rather
// than handed to the rasterizer. The caller checks the size with image_memory_error first.
Image render_board(const Board& board, const GlyphRasterizer& font, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height);
Image render_board(const Board& board, const OutlineSource& outlines, const BoardStyle& style, float origin_x,
                   float origin_y, float scale, uint32_t width, uint32_t height);

// ---- Lower level, for the sheet and PDF code: drawing into a native ARGB32 buffer ----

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

// Height of the bands a picture of `height` rows is drawn in (the last may be shorter): about an
// eighth of the height, at least 256 rows. A strip canvas must begin and end on band boundaries.
uint32_t band_rows(uint32_t height);

// Outlines turned into ready path data, one per distinct code point, filled on first use.
// One per render; not shared between threads while it is still being filled.
class GlyphPaths {
 public:
  explicit GlyphPaths(OutlineSource source);
  ~GlyphPaths();
  GlyphPaths(const GlyphPaths&) = delete;
  GlyphPaths& operator=(const GlyphPaths&) = delete;

  struct Path;
  // Null when the font has no outline for the code point. Fetches it on first use.
  const Path* get(uint32_t code_point);
  // The same without fetching: null also when the code point was never asked for. Safe to call
  // from several threads once nothing fetches any more.
  const Path* find(uint32_t code_point) const;
  // Number of outlines fetched from the source so far.
  size_t fetched() const { return fetched_; }

 private:
  OutlineSource source_;
  std::unordered_map<uint32_t, std::unique_ptr<Path>> paths_;
  size_t fetched_ = 0;
};

// A rectangle of canvas pixels (whole numbers).
struct TileRect {
  double x = 0, y = 0, w = 0, h = 0;
};

// Runs `draw` on a cairo context for every tile of the canvas, translated so the callback draws
// in canvas pixels; then `after` (if any) for that tile, once its drawing is finished. Tiles are
// horizontal bands (cut by the canvas size alone); with `threads` > 1 up to that many are drawn
// at once, so the callbacks must then be safe to run concurrently on different tiles.
void draw_tiles(const ArgbCanvas& canvas, const std::function<void(cairo_t* cr, const TileRect& tile)>& draw,
                unsigned threads = 1, const std::function<void(const TileRect& tile)>& after = {});

// Fills the canvas with the style's paper colour at alpha round(strength × 255), premultiplied,
// then draws the board (steps of render_board) with the given origin and scale, on up to
// `threads` threads. `overlay` (if any) draws over each finished tile; `after` as for draw_tiles.
// Glyphs the overlay draws must have been fetched into `paths` beforehand.
void paint_board(const ArgbCanvas& canvas, const Board& board, GlyphPaths& paths, const BoardStyle& style,
                 float origin_x, float origin_y, float scale, unsigned threads = 1,
                 const std::function<void(const TileRect& tile)>& after = {},
                 const std::function<void(cairo_t* cr, const TileRect& tile)>& overlay = {});

// Fills an outline at a centre (pixels), em size (pixels) and clockwise rotation with an opaque
// colour, adding a stroke of `stroke_px` (0 = none) in the same colour; used for sheet labels.
void fill_glyph(cairo_t* cr, const TileRect& tile, const GlyphPaths::Path& path, double x, double y,
                double size, double rotation, Rgb colour, double stroke_px);

// Converts native ARGB32 words to R, G, B, A bytes in place (both premultiplied).
void argb_to_rgba(uint8_t* data, size_t pixel_count);
// Extracts the green channel of native ARGB32 words into one byte per pixel.
void argb_green(const uint8_t* data, size_t pixel_count, uint8_t* grey);

}  // namespace lingban
