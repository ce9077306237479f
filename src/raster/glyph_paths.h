// Glyph outlines made ready for drawing: one path per distinct code point of a render, fetched
// from an OutlineSource on first use and kept for the rest of the render. Paths are in em units
// (GLYPH_EM per em, origin at the centre of the ink box, y downward), like the outlines.
// A code point fails quietly: no outline, or a malformed one (too few points for its verbs, a
// point that is not finite), or one with nothing to fill gives no path, and nothing is drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "raster/glyph_outline.h"

namespace lingban {

class GlyphRasterizer;

// Where a render gets its outlines: called at most once per distinct code point per render.
using OutlineSource = std::function<std::shared_ptr<const GlyphOutline>(uint32_t code_point)>;
// The outlines of a loaded font; the font must outlive the source.
OutlineSource outline_source(const GlyphRasterizer& font);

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

// One glyph's path in em units: every contour opens with a Move (one the outline left implicit is
// written out), goes on with Line and Cubic pieces (quadratic ones are raised to cubics) and may
// end with Close, which returns to the contour's first point. Never empty.
struct GlyphPaths::Path {
  std::vector<PathVerb> verbs;  // Move, Line, Cubic, Close; never Quad
  std::vector<double> xy;       // x, y pairs: Move and Line take one point, Cubic three
};

}  // namespace lingban
