#version 330 core
// The stars of a reduced cosmos picture at the window's full resolution: one point sprite per
// cell of one layer of one star field, drawn over the stretched picture. Vertex i is the cell
// (i % uCols, i / uCols) counted from the cell under the rectangle's bottom-left corner; a cell
// without a star, or whose star is too faint to show, gives a point outside the picture. The
// point covers the star's visible light (its core and halo down to a step of the picture, seen
// through the weight of the field there, the halo cut where stars() fades it out before the
// edge of the cell); a star hidden everywhere near it (behind a planet) gets no point;
// cosmos_points.frag.glsl then paints the star exactly as stars() in cosmos.frag.glsl does.
//
// Field 3 is the meteor shower's streaks instead, drawn as triangles: six vertices (two
// triangles) per meteor, a rectangle along its streak that holds the streak and the head's glow.
//
// The hashes, the field mappings and the Milky Way's band are the ones of cosmos.frag.glsl and
// cosmos_scenes.frag.glsl (scene(), milky(), nebula()); here they only place and size the
// points, so a difference in the last bits moves nothing the fragment program draws.

out vec2 vUv;
flat out vec2 vCell;  // the cell of this point's star

uniform vec2 uRes;      // target rectangle size, physical pixels
uniform float uMargin;  // the viewport reaches this many pixels past each side of the rectangle
uniform int uScene;     // scene number
uniform float uSd;      // its seed
uniform float uSt;      // its time
uniform int uField;     // 0 the sky's stars, 1 the Milky Way's band stars, 2 the nebula's young
                        // stars, 3 the meteors
uniform int uLayer;     // 0, 1, 2
uniform int uCols;      // cells in a row of this layer
uniform float uGain;    // the most the field's factor can make of a star's light
uniform sampler2D uWeights;  // the picture's weights (main() in cosmos_scenes.frag.glsl)
uniform vec4 uWeightPick;    // which of them is this field's

float h11(float p) {
  p = fract(p * 0.1031);
  p *= p + 33.33;
  p *= p + p;
  return fract(p);
}

float h21(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
  q += dot(q, q.yzx + 33.33);
  return fract((q.x + q.y) * q.z);
}

vec2 h22(vec2 p) {
  vec3 q = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
  q += dot(q, q.yzx + 33.33);
  return fract((q.xx + q.yz) * q.zy);
}

mat2 rot(float a) {
  float c = cos(a);
  float s = sin(a);
  return mat2(c, -s, s, c);
}

// The corner `corner` (0 to 5) of meteor i's rectangle (meteor() in cosmos.frag.glsl), as a
// scene point; false when the meteor is not in the sky now.
bool meteorCorner(int i, int corner, out vec2 p) {
  float asp = uRes.x / uRes.y;
  vec2 radiant = vec2(-0.65 * asp, 0.75);
  float fi = float(i) + 13.0 * uSd;
  float period = 3.0 + 5.0 * h11(3.1 * fi);
  float ph = fract(uSt / period + h11(7.7 * fi));
  p = vec2(0.0);
  if (ph > 0.22) return false;
  float t = ph / 0.22;
  vec2 start = vec2((h11(1.3 * fi) - 0.35) * asp, (h11(2.9 * fi) - 0.2) * 0.9);
  vec2 dir = normalize(start - radiant);
  vec2 head = start + dir * 0.45 * t;
  float len = 0.12 + 0.22 * t;
  // The glow around the head reaches 0.012 (to 0.002 of its light), the streak less; one pixel more.
  float r = 0.012 + 1.0 / uRes.y;
  vec2 across = vec2(-dir.y, dir.x);
  // Corners A B C, C B D of the rectangle from A (ahead of the head, on one side) to D (behind
  // the tail, on the other).
  const float ahead[6] = float[6](1.0, 0.0, 1.0, 1.0, 0.0, 0.0);
  const float side[6] = float[6](-1.0, -1.0, 1.0, 1.0, -1.0, 1.0);
  float a = ahead[corner] > 0.5 ? r : -len - r;
  p = head + dir * a + across * side[corner] * r;
  return true;
}

void main() {
  vUv = vec2(0.0);
  if (uField == 3) {
    vec2 pm;
    vCell = vec2(float(gl_VertexID / 6), 0.0);
    if (!meteorCorner(gl_VertexID / 6, gl_VertexID % 6, pm)) {
      gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
      return;
    }
    vec2 fcm = pm * uRes.y + 0.5 * uRes;
    gl_Position = vec4((fcm + uMargin) / (uRes + 2.0 * uMargin) * 2.0 - 1.0, 0.0, 1.0);
    return;
  }
  float fl = float(uLayer);
  float sc = 14.0 + 16.0 * fl;
  // The field's point P = k p0 + c for a scene point p0 (unit = the rectangle's height).
  float zoom = 1.0 + 0.12 * (1.0 - exp(-uSt / 90.0));
  float s = h11(7.31 * uSd) < 0.5 ? -1.0 : 1.0;
  float k = 1.0 / zoom;
  vec2 c = vec2(0.0015 * uSt * s, 0.0);
  float sd = uSd;
  float dens = 1.0;
  float gain = uGain / (1.0 + 0.45 * fl);  // the most the star's light is multiplied by
  if (uField == 1) {
    k = (uScene == 20 ? 0.8 : 1.0) * 1.7 / zoom;
    c = vec2(3.0);
    sd = uSd + 4.0;
  } else if (uField == 2) {
    k = 0.6 / zoom;
    c = vec2(7.0);
    sd = uSd + 2.0;
    dens = 0.12;
  }
  vec2 shift = vec2(17.3 * sd + 41.0 * fl, 7.1 * sd - 13.0 * fl);
  float asp = uRes.x / uRes.y;
  vec2 first = floor((k * vec2(-0.5 * asp, -0.5) + c) * sc + shift);
  vec2 id = first + vec2(float(gl_VertexID % uCols), float(gl_VertexID / uCols));
  vCell = id;
  vec2 o = (h22(id + 3.1) - 0.5) * 0.7;
  vec2 centre = id + 0.5 + o;
  vec2 p0 = (((centre - shift) / sc) - c) / k;
  if (uField == 1) {
    // The band at the star, taken 0.025 nearer its middle line: the most it is anywhere the
    // star's light reaches (half a cell, 0.021 at most).
    vec2 pm = (((centre - shift) / sc) - 3.0) / 1.7;
    vec2 q = rot(0.5 + 0.9 * h11(5.1 * uSd) - 0.45) * pm;
    float y = max(abs(q.y + 0.07 * sin(1.4 * q.x + 3.0 * uSd)) - 0.025, 0.0);
    float band = exp(-y * y / 0.03);
    dens = 0.4 + 2.6 * band;
    gain *= band;
  }
  // How much of the field shows at the star (the largest weight around it in the picture's
  // weights), for the brightest stars' halo reach.
  vec2 at = (p0 * uRes.y + 0.5 * uRes) / uRes;
  // Four filtered reads a texel and a half from it on the diagonals see the 4 x 4 texels around.
  vec2 t = 1.5 / vec2(textureSize(uWeights, 0));
  float w = 0.0;
  for (int j = 0; j < 4; j++) {
    vec2 d = vec2(j == 0 || j == 3 ? -1.0 : 1.0, j < 2 ? -1.0 : 1.0);
    w = max(w, dot(textureLod(uWeights, at + t * d, 0.0), uWeightPick));
  }
  gain *= w;
  float mag = h21(id + 11.3);
  mag = mag * mag * mag;
  // Visible radius in units of the star's own pixel (sc / uRes.y of the grid), where core and
  // halo fall under 0.002 of light, under a step of the 8-bit picture after the tone mapping.
  float eps = 0.002;
  float core = sqrt((0.7 + 2.2 * mag) * log(max((0.4 + 1.8 * mag) * gain / eps, 1.0)));
  float halo = (2.0 + 7.0 * mag) * log(max(0.3 * mag * gain / eps, 1.0));
  // The halo ends before the nearest edge of the cell (stars() fades it out there).
  float px = sc / uRes.y;
  float edge = (0.5 - max(abs(o.x), abs(o.y))) / px;
  // In the window's pixels (one grid pixel is 1 / k of them).
  float half_size = max(core, min(halo, edge)) / k + 0.5;
  if (h21(id + 91.7 * fl) > 0.28 * dens || (0.4 + 1.8 * mag) * gain < eps) {
    gl_Position = vec4(2.0, 2.0, 2.0, 1.0);
    gl_PointSize = 1.0;
    return;
  }
  vec2 fc = p0 * uRes.y + 0.5 * uRes;  // from the rectangle's bottom-left corner
  gl_Position = vec4((fc + uMargin) / (uRes + 2.0 * uMargin) * 2.0 - 1.0, 0.0, 1.0);
  gl_PointSize = min(2.0 * half_size, 2.0 * uMargin);
}
