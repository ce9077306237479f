/*
 * Turns a font outline, fetched by code point, into flat verb and coordinate lists and keeps the
 * result for the life of the cache. get() looks in the map, asks the source on a miss, passes the
 * outline to build_path and stores whatever comes back, null included. find() reads the same map
 * without changing it, so filling through get() has to come first.
 */
#include "raster/glyph_paths.h"

#include <cmath>
#include <utility>

#include "raster/glyph_rasterizer.h"

namespace lingban {

namespace {

// Path data from an outline; quadratic pieces are raised to cubics. Null when the outline is
// malformed (too few points for its verbs, a point not finite) or has nothing to fill.
std::unique_ptr<GlyphPaths::Path> build_path(const GlyphOutline& o) {
  auto path = std::make_unique<GlyphPaths::Path>();
  path->verbs.reserve(o.verbs.size() + 1);
  // Enough for the outline's own pieces: a quadratic's two points become three, or six numbers.
  // Moves that have to be written out may still make the vector grow.
  path->xy.reserve(o.points.size() * 3);
  auto emit = [&](PathVerb verb) { path->verbs.push_back(verb); };
  auto point = [&](double x, double y) {
    path->xy.push_back(x);
    path->xy.push_back(y);
  };
  size_t i = 0;  // next outline point
  const size_t n = o.points.size();
  double cx = 0, cy = 0;  // current point
  double sx = 0, sy = 0;  // start of the current contour
  bool open = false;      // a contour has begun and is not closed yet
  auto finite = [](const PointF& p) { return std::isfinite(p.x) && std::isfinite(p.y); };
  // A piece drawn with no contour open starts one at the current point.
  auto ensure_open = [&] {
    if (open) return;
    emit(PathVerb::Move);
    point(cx, cy);
    open = true;
  };
  for (PathVerb v : o.verbs) {
    switch (v) {
      case PathVerb::Move:
        if (i + 1 > n || !finite(o.points[i])) return nullptr;
        cx = sx = o.points[i].x;
        cy = sy = o.points[i].y;
        ++i;
        emit(PathVerb::Move);
        point(cx, cy);
        open = true;
        break;
      case PathVerb::Line:
        if (i + 1 > n || !finite(o.points[i])) return nullptr;
        ensure_open();
        cx = o.points[i].x;
        cy = o.points[i].y;
        ++i;
        emit(PathVerb::Line);
        point(cx, cy);
        break;
      case PathVerb::Quad: {
        if (i + 2 > n || !finite(o.points[i]) || !finite(o.points[i + 1])) return nullptr;
        ensure_open();
        const double qx = o.points[i].x, qy = o.points[i].y;
        const double ex = o.points[i + 1].x, ey = o.points[i + 1].y;
        i += 2;
        emit(PathVerb::Cubic);
        // The cubic's controls lie two thirds of the way from each end to the quadratic control:
        // from (0, 0) by (3, 3) to (6, 0) they are (2, 2) and (4, 2), which gives the same curve.
        point(cx + 2.0 / 3.0 * (qx - cx), cy + 2.0 / 3.0 * (qy - cy));
        point(ex + 2.0 / 3.0 * (qx - ex), ey + 2.0 / 3.0 * (qy - ey));
        point(ex, ey);
        cx = ex;
        cy = ey;
        break;
      }
      case PathVerb::Cubic:
        if (i + 3 > n || !finite(o.points[i]) || !finite(o.points[i + 1]) || !finite(o.points[i + 2])) {
          return nullptr;
        }
        ensure_open();
        emit(PathVerb::Cubic);
        for (int k = 0; k < 3; ++k) point(o.points[i + k].x, o.points[i + k].y);
        cx = o.points[i + 2].x;
        cy = o.points[i + 2].y;
        i += 3;
        break;
      case PathVerb::Close:
        if (open) {
          emit(PathVerb::Close);
          open = false;
        }
        // After a close the current point is the contour's start again, so a piece that follows
        // without a Move opens its new contour there.
        cx = sx;
        cy = sy;
        break;
    }
  }
  if (path->verbs.empty()) return nullptr;
  return path;
}

}  // namespace

OutlineSource outline_source(const GlyphRasterizer& font) {
  return [&font](uint32_t cp) { return font.shared_outline(cp); };
}

GlyphPaths::GlyphPaths(OutlineSource source) : source_(std::move(source)) {}
GlyphPaths::~GlyphPaths() = default;

const GlyphPaths::Path* GlyphPaths::find(uint32_t code_point) const {
  const auto it = paths_.find(code_point);
  return it == paths_.end() ? nullptr : it->second.get();
}

const GlyphPaths::Path* GlyphPaths::get(uint32_t code_point) {
  auto it = paths_.find(code_point);
  if (it != paths_.end()) return it->second.get();
  std::unique_ptr<Path> built;
  if (source_) {
    ++fetched_;
    if (std::shared_ptr<const GlyphOutline> outline = source_(code_point)) built = build_path(*outline);
  }
  const Path* result = built.get();
  // A null is stored too, so a failed code point does not go back to the source. Each path has its
  // own heap block, so pointers handed out stay valid when the map grows.
  paths_.emplace(code_point, std::move(built));
  return result;
}

}  // namespace lingban
