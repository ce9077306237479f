#include "app/halo_painter.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "app/gl_util.h"

namespace lingban {

namespace {

ImU32 im_colour(HaloRgba c) { return IM_COL32(c.r, c.g, c.b, c.a); }

// A premultiplied colour at a fraction of its strength.
HaloRgba faded(HaloRgba c, float f) {
  auto s = [f](uint8_t v) { return static_cast<uint8_t>(static_cast<float>(v) * f); };
  return {s(c.r), s(c.g), s(c.b), s(c.a)};
}

void put_mesh(ImDrawList* dl, const HaloMesh& m, ImVec2 uv) {
  if (m.indices.empty()) return;
  dl->PrimReserve(static_cast<int>(m.indices.size()), static_cast<int>(m.vertices.size()));
  const unsigned base = dl->_VtxCurrentIdx;
  for (const HaloVertex& v : m.vertices) dl->PrimWriteVtx(ImVec2(v.x, v.y), uv, im_colour(v.colour));
  for (uint16_t i : m.indices) dl->PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
}

int segments_for(float radius) { return std::clamp(static_cast<int>(std::ceil(radius * 0.8f)) + 12, 12, 256); }

// Concentric rings of vertices around c (radii and colours from the inside out), joined by two
// triangles per segment; a first radius of 0 makes the inner band a fan around the centre. The
// toolkit's own anti-aliasing would fade its edges to the colour at alpha 0, which under
// premultiplied blending adds light, so the soft edges here fade to transparent instead.
template <int N>
void put_bands(ImDrawList* dl, ImVec2 c, const float (&radius)[N], const HaloRgba (&colour)[N], ImVec2 uv) {
  const int n = segments_for(radius[N - 1]);
  dl->PrimReserve(6 * n * (N - 1), n * N);
  const unsigned base = dl->_VtxCurrentIdx;
  const float step = 2.0f * std::numbers::pi_v<float> / static_cast<float>(n);
  for (int i = 0; i < N; ++i) {
    const ImU32 col = im_colour(colour[i]);
    const float r = std::max(radius[i], 0.0f);
    for (int j = 0; j < n; ++j) {
      const float a = step * static_cast<float>(j);
      dl->PrimWriteVtx(ImVec2(c.x + r * std::cos(a), c.y + r * std::sin(a)), uv, col);
    }
  }
  for (int i = 0; i + 1 < N; ++i) {
    for (int j = 0; j < n; ++j) {
      const unsigned in0 = base + static_cast<unsigned>(i * n + j);
      const unsigned in1 = base + static_cast<unsigned>(i * n + (j + 1) % n);
      const unsigned out0 = in0 + static_cast<unsigned>(n), out1 = in1 + static_cast<unsigned>(n);
      for (unsigned k : {in0, in1, out1, in0, out1, out0}) dl->PrimWriteIdx(static_cast<ImDrawIdx>(k));
    }
  }
}

void put_circle(ImDrawList* dl, const HaloCircle& k, float fringe, ImVec2 uv) {
  const ImVec2 c(k.x, k.y);
  const HaloRgba none{};
  if (k.width <= 0) {  // a filled disc with a soft rim
    const float inner = std::max(k.radius - 0.5f * fringe, 0.0f);
    put_bands(dl, c, {0.0f, inner, k.radius + 0.5f * fringe}, {k.colour, k.colour, none}, uv);
    return;
  }
  // An outline: a band of the stroke width with soft edges; one thinner than the rim is drawn as
  // a rim-wide ridge at its share of the strength.
  const float hw = 0.5f * k.width;
  if (k.width < fringe) {
    const HaloRgba ridge = faded(k.colour, k.width / fringe);
    put_bands(dl, c, {k.radius - fringe, k.radius, k.radius + fringe}, {none, ridge, none}, uv);
    return;
  }
  put_bands(dl, c,
            {k.radius - hw - 0.5f * fringe, k.radius - hw + 0.5f * fringe, k.radius + hw - 0.5f * fringe,
             k.radius + hw + 0.5f * fringe},
            {none, k.colour, k.colour, none}, uv);
}

}  // namespace

void paint_halo(ImDrawList* dl, const HaloFrame& frame) {
  if (frame.count == 0) return;
  const ImVec2 uv = ImGui::GetFontTexUvWhitePixel();
  const float fringe = dl->_FringeScale > 0 ? dl->_FringeScale : 1.0f;
  begin_premultiplied(dl);
  for (size_t i = 0; i < frame.count; ++i) {
    const HaloShapes& s = frame.circles[i];
    put_mesh(dl, s.soft, uv);
    put_mesh(dl, s.rays, uv);
    for (const HaloCircle& k : s.rings) put_circle(dl, k, fringe, uv);
    for (const HaloCircle& k : s.dots) put_circle(dl, k, fringe, uv);
  }
  end_premultiplied(dl);
}

void draw_halo(ImDrawList* dl, const std::vector<CentreCircle>& circles, const HaloPlace& place, double t,
               const HaloSettings& h) {
  static HaloFrame frame;  // reused: its buffers outlive the frame (GUI thread only)
  build_halo(frame, circles, place, static_cast<float>(t), h);
  paint_halo(dl, frame);
}

}  // namespace lingban
