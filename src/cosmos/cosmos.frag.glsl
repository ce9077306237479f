#version 330 core
// Cosmos background: a procedural picture of the universe behind the board.
// Every line comment is removed before the text reaches the driver, so comments
// may hold any text. Block comments are not used.
//
// Scenes (uA, uB):
//   0 星空 Starfield
//   1 太陽 Sun
//   2 水星 Mercury
//   3 金星 Venus
//   4 地球 Earth
//   5 月球 Moon
//   6 火星 Mars
//   7 木星 Jupiter
//   8 土星 Saturn
//   9 天王星 Uranus
//  10 海王星 Neptune
//  11 冥王星 Pluto
//  12 比鄰星 b Proxima Centauri b
//  13 TRAPPIST-1e
//  14 克卜勒-452b Kepler-452b
//  15 HD 189733 b
//  16 巨蟹座 55 e 55 Cancri e
//  17 飛馬座 51 b 51 Pegasi b
//  18 小行星帶 Asteroid Belt
//  19 流星雨 Meteor Shower
//  20 銀河 Milky Way
//  21 星雲 Nebula
//  22 仙女座星系 Andromeda Galaxy
//  23 星系團 Galaxy Cluster
//  24 深空 Deep Field
//  25 黑洞 Black Hole
//
// Scene coordinates: origin at the centre of the target rectangle, y upward, unit = the
// rectangle's height. Colours are linear and may exceed 1 until the tone mapping in main.
//
// Painted whole (uPointsApart 0), the program draws everything. Painted into a reduced picture
// (uPointsApart 1), it leaves out the point-like stars and the meteors' fine streaks, which
// are drawn afterwards at the window's full resolution by the points program (this file
// followed by cosmos_points.frag.glsl, with cosmos_points.vert.glsl), and writes to its second
// output how
// strongly each star field shows at each pixel (see main): the stars are added to the colour
// before the tone mapping, so the points program can add them to the stretched picture exactly.
//
// The program is this file followed by cosmos_scenes.frag.glsl, joined into one text at build
// time (src/cosmos/extra.cmake). Index (each section opens with a "// ------ name" line):
//   this file:
//   noise toolkit            hashes, value noise, fbm, rotations, blending helpers
//   stars and the Milky Way  star layers, the galactic band
//   planets                  craters, surfaces, atmospheres, halo, disc, rings
//   cosmos_scenes.frag.glsl:
//   the Sun
//   galaxies                 spiral and elliptical galaxies, distant galaxy layers
//   asteroids and meteors
//   nebula
//   black hole
//   scenes                   planet scenes, scene(), main()

in vec2 vUv;
layout(location = 0) out vec4 fragColor;
// Painted into a reduced picture: the weights of the star fields (see main).
layout(location = 1) out vec4 weightColor;

uniform vec2 uRes;      // target rectangle size, physical pixels
uniform vec2 uOff;      // its left edge and distance from the window's bottom edge
uniform float uT;       // running time, seconds
uniform int uA;         // scene shown
uniform int uB;         // scene faded in
uniform float uSeedA;   // per-appearance variation of A, 0..100
uniform float uSeedB;   // per-appearance variation of B, 0..100
uniform float uTA;      // seconds A has been shown
uniform float uTB;      // seconds B has been shown
uniform float uMix;     // 0 only A, 1 only B
uniform float uBright;  // overall brightness
uniform float uLung;    // breathing volume 0..1 (kept at 0 here)
uniform float uLungAmt; // how strongly the picture follows breathing (kept at 0 here)
uniform int uPointsApart; // 1: the stars are left to the points program

const float PI = 3.14159265;
const float TAU = 6.2831853;

// A loop count the compiler cannot fold (uRes.y is never negative). A software renderer runs
// every branch of the shader for every pixel, but it keeps such a loop as a loop and stops it
// as soon as no pixel needs another round, so an element a scene does not use costs one round
// of its loop rather than all of them.
int rounds(int n) { return uRes.y < 0.0 ? n + 1 : n; }

// ---------------------------------------------------------------- noise toolkit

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

float h31(vec3 p) {
  p = fract(p * vec3(0.1031, 0.1030, 0.0973));
  p += dot(p, p.yzx + 33.33);
  return fract((p.x + p.y) * p.z);
}

float n2(vec2 p) {
  vec2 i = floor(p);
  vec2 f = fract(p);
  vec2 u = f * f * (3.0 - 2.0 * f);
  float a = h21(i);
  float b = h21(i + vec2(1.0, 0.0));
  float c = h21(i + vec2(0.0, 1.0));
  float d = h21(i + vec2(1.0, 1.0));
  return mix(mix(a, b, u.x), mix(c, d, u.x), u.y);
}

float n3(vec3 p) {
  vec3 i = floor(p);
  vec3 f = fract(p);
  vec3 u = f * f * (3.0 - 2.0 * f);
  float a = h31(i);
  float b = h31(i + vec3(1.0, 0.0, 0.0));
  float c = h31(i + vec3(0.0, 1.0, 0.0));
  float d = h31(i + vec3(1.0, 1.0, 0.0));
  float e = h31(i + vec3(0.0, 0.0, 1.0));
  float f1 = h31(i + vec3(1.0, 0.0, 1.0));
  float g = h31(i + vec3(0.0, 1.0, 1.0));
  float h = h31(i + vec3(1.0, 1.0, 1.0));
  return mix(mix(mix(a, b, u.x), mix(c, d, u.x), u.y),
             mix(mix(e, f1, u.x), mix(g, h, u.x), u.y), u.z);
}

// Five octaves; values mostly 0.2 to 0.8.
float fbm2(vec2 p) {
  float s = 0.0;
  float a = 0.5;
  for (int i = 0; i < rounds(5); i++) {
    s += a * n2(p);
    p = p * 2.03 + vec2(17.1, 9.7);
    a *= 0.5;
  }
  return s / 0.96875;
}

float fbm3(vec3 p) {
  float s = 0.0;
  float a = 0.5;
  for (int i = 0; i < rounds(5); i++) {
    s += a * n3(p);
    p = p * 2.03 + vec3(17.1, 9.7, 4.3);
    a *= 0.5;
  }
  return s / 0.96875;
}

// rot(a) * v turns v by -a.
mat2 rot(float a) {
  float c = cos(a);
  float s = sin(a);
  return mat2(c, -s, s, c);
}

vec3 rotY(vec3 v, float a) {
  float c = cos(a);
  float s = sin(a);
  return vec3(c * v.x + s * v.z, v.y, -s * v.x + c * v.z);
}

float angDiff(float a, float b) { return atan(sin(a - b), cos(a - b)); }

// Hermite step that falls from 1 at a to 0 at b (a > b); the same curve as smoothstep(a, b, x)
// read with reversed edges.
float fall(float a, float b, float x) { return 1.0 - smoothstep(b, a, x); }

float sq(float x) { return x * x; }

// How much of the sky behind a scene shows at this pixel (1 where nothing covers it), and the
// weight of the scene's second star field (the Milky Way's band stars, the nebula's young stars).
// Every function that covers or dims the sky (bg) multiplies gSkyT by the fraction it lets
// through; scene() resets both and reads them.
float gSkyT = 1.0;
float gExtraW = 0.0;

// Premultiplied colour s over bg.
vec3 over(vec3 bg, vec4 s) {
  gSkyT *= 1.0 - s.a;
  return s.rgb + bg * (1.0 - s.a);
}

// ---------------------------------------------------------------- stars and the Milky Way

// Three grid layers of stars; dens 0 gives none, above 3.6 every cell has one. Layer l
// (0, 1, 2) has starScale(l) cells per unit, shifted by starShift(sd, l); the star of a cell
// is seen only inside its cell.
float starScale(float fl) { return 14.0 + 16.0 * fl; }
vec2 starShift(float sd, float fl) { return vec2(17.3 * sd + 41.0 * fl, 7.1 * sd - 13.0 * fl); }

// The light at grid point q of the star of cell id (floor(q)) in layer fl.
vec3 starInCell(vec2 q, vec2 id, float fl, float sc, float dens) {
  vec2 f = q - id - 0.5;
  float hh = h21(id + 91.7 * fl);
  if (hh > 0.28 * dens) return vec3(0.0);
  vec2 o = (h22(id + 3.1) - 0.5) * 0.7;
  float d = length(f - o);
  float mag = h21(id + 11.3);
  mag = mag * mag * mag;
  float px = sc / uRes.y;
  float core = exp(-d * d / (px * px * (0.7 + 2.2 * mag)));
  float halo = exp(-d / (px * (2.0 + 7.0 * mag))) * mag * 0.3;
  // The halo fades out before the nearest edge of the star's cell, so no cell shows as a box.
  float edge = 0.5 - max(abs(o.x), abs(o.y));
  halo *= fall(edge, 0.5 * edge, d);
  float tw = 0.78 + 0.22 * sin(uT * (0.7 + 2.5 * h21(id + 5.5)) + 40.0 * hh);
  float tc = h21(id + 8.8);
  vec3 tint = tc < 0.2 ? vec3(1.0, 0.74, 0.55) : (tc < 0.45 ? vec3(1.0, 0.93, 0.82) : vec3(0.78, 0.86, 1.0));
  return tint * (core * (0.4 + 1.8 * mag) + halo) * tw / (1.0 + 0.45 * fl);
}

vec3 stars(vec2 p, float sd, float dens) {
  vec3 col = vec3(0.0);
  // No rounds at all when the points program draws the stars.
  for (int l = 0; l < (uPointsApart != 0 ? 0 : 3); l++) {
    float fl = float(l);
    float sc = starScale(fl);
    vec2 q = p * sc + starShift(sd, fl);
    col += starInCell(q, floor(q), fl, sc, dens);
  }
  return col;
}

// Meteor i (0 to 11) of a shower streaking away from a radiant at the upper left, at point p;
// each is visible for 22% of its period.
vec3 meteor(int i, vec2 p, float sd, float st, float asp) {
  vec2 radiant = vec2(-0.65 * asp, 0.75);
  float fi = float(i) + 13.0 * sd;
  float period = 3.0 + 5.0 * h11(3.1 * fi);
  float ph = fract(st / period + h11(7.7 * fi));
  if (ph > 0.22) return vec3(0.0);
  float t = ph / 0.22;
  vec2 start = vec2((h11(1.3 * fi) - 0.35) * asp, (h11(2.9 * fi) - 0.2) * 0.9);
  vec2 dir = normalize(start - radiant);
  vec2 head = start + dir * 0.45 * t;
  float len = 0.12 + 0.22 * t;
  vec2 rel = head - p;
  float along = dot(rel, dir);
  float side = abs(rel.x * dir.y - rel.y * dir.x);
  float streak = 0.0;
  if (along >= 0.0 && along <= len) {
    streak = exp(-side * side / 0.000006) * (1.0 - clamp(along / len, 0.0, 1.0));
  }
  float flare = sin(PI * t);
  vec2 dh = p - head;
  return mix(vec3(0.7, 0.85, 1.0), vec3(1.0, 0.9, 0.7), h11(fi)) * streak * flare * 2.5
       + vec3(0.9, 0.95, 1.0) * exp(-dot(dh, dh) / 0.00002) * flare * 1.5;
}

// The Milky Way's own frame at p: the band runs along x of milkyFrame, and milkyAcross is the
// distance across the band's wavy middle line.
vec2 milkyFrame(vec2 p, float sd) { return rot(0.5 + 0.9 * h11(5.1 * sd) - 0.45) * p; }
float milkyAcross(vec2 q, float sd) { return q.y + 0.07 * sin(1.4 * q.x + 3.0 * sd); }
float milkyBand(float y) { return exp(-y * y / 0.03); }

// A tilted band with clouds, a bright core toward one end, pink nebulae, a dust lane and
// extra stars.
// Its stars are the scene's second star field: stars(1.7 p + 3, sd + 4, 0.4 + 2.6 band) × band
// × 0.9 × amt; gExtraW holds amt / 1.15 (amt is at most 1.15).
vec3 milky(vec2 p, float sd, float amt) {
  vec2 q = milkyFrame(p, sd);
  float y = milkyAcross(q, sd);
  float band = milkyBand(y);
  float cl = fbm2(q * vec2(2.2, 4.0) + 7.0 * sd);
  float dust = smoothstep(0.48, 0.66, fbm2(q * vec2(3.5, 9.0) + 3.0 * sd + 11.0)) * exp(-y * y / 0.004);
  float e = h11(2.7 * sd) < 0.5 ? -1.0 : 1.0;
  float core = exp(-1.6 * sq(q.x - 0.35 * e) - y * y / 0.012);
  vec3 col = vec3(0.50, 0.56, 0.78) * band * smoothstep(0.3, 0.8, cl) * 1.1
           + vec3(1.0, 0.80, 0.55) * core * 0.9 * (0.5 + cl);
  col += vec3(1.0, 0.45, 0.6) * 0.25 * band
       * smoothstep(0.72, 0.9, 1.6 * n2(30.0 * q + sd) * fbm2(6.0 * q + sd));
  col *= 1.0 - 0.85 * dust;
  col += stars(1.7 * p + 3.0, sd + 4.0, 0.4 + 2.6 * band) * band * 0.9;
  gExtraW = amt / 1.15;
  return col * amt;
}

// ---------------------------------------------------------------- planets

// Craters on a sphere point: dark floors with bright rims; multiplies brightness as (1 + c).
float craters(vec3 q) {
  float s = 0.0;
  for (int l = 0; l < rounds(3); l++) {
    float fl = float(l);
    vec3 x = q * (4.0 + 6.0 * fl);
    vec3 id = floor(x);
    vec3 f = fract(x) - 0.5;
    float h = h31(id + 7.0 * fl);
    if (h < 0.55) continue;
    float rad = 0.12 + 0.22 * h31(id + 3.0);
    vec3 off = (vec3(h31(id + 1.0), h31(id + 2.0), h31(id + 4.0)) - 0.5) * 0.3;
    float d = length(f - off) / rad;
    s += (-0.30 * fall(0.95, 0.5, d) + 0.28 * smoothstep(0.7, 0.95, d) * fall(1.3, 0.95, d)) / (1.0 + 0.5 * fl);
  }
  return s;
}

// Surface of planet kind k at point m of its own unit sphere: albedo, plus self-light,
// cloud cover and ocean wetness.
//
// Every kind draws on at most three fbm3 fields (a, b, c), a crater field and a fine n3 field;
// each field is evaluated once, at a point chosen by kind, and the kinds then mix colours from
// them. (A software renderer runs every branch of a shader, so one evaluation per field keeps
// the cost of all kinds together close to the cost of one.)
vec3 surface(int k, vec3 m, float sd, float st, out vec3 emit, out float cloud, out float wet) {
  emit = vec3(0.0);
  cloud = 0.0;
  wet = 0.0;
  float lat = asin(clamp(m.y, -1.0, 1.0));
  float lon = atan(m.x, m.z);
  vec3 q = m + sd * vec3(1.7, 3.1, 2.3);
  bool earthLike = k == 4 || k == 13 || k == 14;
  bool gas = k == 7 || k == 8 || k == 15 || k == 17;

  // Field a.
  vec3 qa = 2.0 * q;                                              // Venus w, Uranus w
  if (k == 2) qa = 3.0 * q;                                       // Mercury f
  else if (earthLike) qa = 1.8 * q;                               // continents c
  else if (k == 5) qa = 1.4 * q;                                  // maria
  else if (k == 6 || k == 12) qa = 2.2 * q;                       // Mars f
  else if (gas) qa = q * vec3(2.0, 3.0, 2.0) + vec3(0.01 * st, 0.0, 0.0);  // band turbulence w
  else if (k == 10 || k == 11) qa = 2.5 * q;                      // Neptune w, Pluto f
  else if (k == 16) qa = 3.5 * q;                                 // lava f
  float fa = fbm3(qa);

  // Field b.
  bool useB = k == 3 || earthLike || k == 5 || k == 6 || k == 12 || k == 7 || k == 10 || k == 16;
  float fb = 0.0;
  if (useB) {
    vec3 qb = 6.0 * q;                                                            // Moon detail, Jupiter spot swirl
    if (k == 3) qb = vec3(1.2 * m.x, 5.0 * m.y + 2.5 * fa, 1.2 * m.z) + sd + vec3(0.01 * st, 0.0, 0.0);  // Venus f
    else if (earthLike) qb = 4.0 * q + 7.0;                                       // d2
    else if (k == 6 || k == 12) qb = 7.0 * q;                                     // Mars detail
    else if (k == 10) qb = vec3(2.0 * m.x, 14.0 * m.y, 2.0 * m.z) + sd;           // Neptune streaks
    else if (k == 16) qb = 1.4 * q + 5.0;                                         // lava seas
    fb = fbm3(qb);
  }

  // Field c.
  float fc = 0.0;
  if (earthLike || k == 16) {
    fc = fbm3(earthLike ? 2.4 * q + vec3(0.012 * st, 0.0, 0.004 * st) + 31.0 : 6.0 * q);
  }

  // Craters (Mercury, Moon) and city-light specks (Earth).
  float cr = 0.0;
  if (k == 2 || k == 5) cr = craters(k == 2 ? 1.3 * q : 1.1 * q + 3.0);
  float city = 0.0;
  if (k == 4) city = n3(38.0 * q);

  vec3 col = vec3(0.5);
  if (k == 2) {
    // Mercury: grey, cratered.
    col = vec3(0.46, 0.43, 0.40) * (0.65 + 0.7 * fa) * (1.0 + cr);
  } else if (k == 3) {
    // Venus: yellowish cloud bands.
    col = mix(vec3(0.78, 0.58, 0.32), vec3(1.0, 0.92, 0.74), smoothstep(0.3, 0.7, fb));
  } else if (earthLike) {
    // Earth-like: oceans, land with dry belts, ice caps and clouds.
    float T = k == 4 ? 0.52 : (k == 14 ? 0.47 : 0.62);
    float I = k == 13 ? 0.85 : 1.2;
    float c = fa;
    float d2 = fb;
    float land = smoothstep(T, T + 0.025, c);
    wet = 1.0 - land;
    vec3 ocean = k == 13
        ? mix(vec3(0.02, 0.08, 0.20), vec3(0.08, 0.28, 0.38), smoothstep(T - 0.12, T, c))
        : mix(vec3(0.01, 0.05, 0.17), vec3(0.03, 0.22, 0.40), smoothstep(T - 0.12, T, c));
    vec3 green = k == 14
        ? mix(vec3(0.30, 0.36, 0.10), vec3(0.52, 0.46, 0.22), smoothstep(0.35, 0.65, d2))
        : mix(vec3(0.09, 0.26, 0.07), vec3(0.30, 0.34, 0.13), smoothstep(0.35, 0.65, d2));
    float dry = fall(0.30, 0.0, abs(abs(lat) - 0.42)) * smoothstep(0.45, 0.6, d2);
    col = mix(ocean, mix(green, vec3(0.64, 0.50, 0.32), dry), land);
    float ice = smoothstep(I, I + 0.12, abs(lat) + 0.15 * (d2 - 0.5));
    col = mix(col, vec3(0.90, 0.93, 0.96), ice);
    wet *= 1.0 - ice;
    cloud = smoothstep(0.50, 0.72, fc) * (k == 14 ? 0.95 : 0.85);
    if (k == 4) emit = land * (1.0 - ice) * smoothstep(0.62, 0.78, city) * vec3(1.0, 0.72, 0.38) * 0.7;
  } else if (k == 5) {
    // Moon (also Charon): grey highlands, dark maria, craters.
    float mare = smoothstep(0.50, 0.57, fa);
    col = mix(vec3(0.64, 0.62, 0.60), vec3(0.30, 0.30, 0.31), mare) * (0.8 + 0.35 * fb) * (1.0 + cr);
  } else if (k == 6 || k == 12) {
    // Mars (red, polar caps) and Proxima Centauri b (dim rusty brown).
    vec3 a = k == 6 ? vec3(0.80, 0.42, 0.22) : vec3(0.50, 0.32, 0.24);
    vec3 b = k == 6 ? vec3(0.45, 0.22, 0.14) : vec3(0.24, 0.16, 0.13);
    col = mix(a, b, smoothstep(0.45, 0.62, fa)) * (0.8 + 0.4 * fb);
    if (k == 6) col = mix(col, vec3(0.95, 0.94, 0.92), smoothstep(1.28, 1.38, abs(lat) + 0.1 * fa));
  } else if (gas) {
    // Gas giants: latitude bands bent by turbulence.
    float F = k == 7 ? 16.0 : (k == 8 ? 12.0 : 10.0);
    vec3 c1 = vec3(0.98, 0.58, 0.26);
    vec3 c2 = vec3(0.55, 0.18, 0.08);
    vec3 c3 = vec3(1.0, 0.82, 0.45);
    if (k == 7) {
      c1 = vec3(0.93, 0.87, 0.75); c2 = vec3(0.70, 0.50, 0.34); c3 = vec3(0.55, 0.38, 0.27);
    } else if (k == 8) {
      c1 = vec3(0.92, 0.84, 0.62); c2 = vec3(0.80, 0.68, 0.46); c3 = vec3(0.86, 0.76, 0.54);
    } else if (k == 15) {
      c1 = vec3(0.18, 0.36, 0.90); c2 = vec3(0.06, 0.14, 0.50); c3 = vec3(0.42, 0.62, 1.0);
    }
    float w = fa;
    float b = 0.5 + 0.5 * sin(F * lat + 3.0 * w);
    float b2 = 0.5 + 0.5 * sin(2.3 * F * lat + 5.0 * w + 1.0);
    col = mix(c1, c2, smoothstep(0.2, 0.8, b));
    col = mix(col, c3, 0.35 * b2);
    if (k == 7) {
      // The great red spot.
      float d = length(vec2(angDiff(lon, 1.0 + sd) * cos(lat), 2.0 * (lat + 0.38)));
      float sw = fb;
      col = mix(col, vec3(0.80, 0.40, 0.26) * (0.85 + 0.3 * sw), fall(0.20, 0.13, d + 0.03 * sw));
    }
    if (k == 17) emit = vec3(1.0, 0.32, 0.08) * 0.45 * (1.0 - b);
  } else if (k == 9) {
    // Uranus: pale cyan, faint bands.
    col = mix(vec3(0.58, 0.82, 0.86), vec3(0.72, 0.91, 0.93), smoothstep(0.3, 0.7, 0.5 + 0.5 * sin(6.0 * lat + 2.0 * fa)));
  } else if (k == 10) {
    // Neptune: deep blue bands, a dark spot and white streaks.
    float b = 0.5 + 0.5 * sin(9.0 * lat + 3.0 * fa);
    col = mix(vec3(0.20, 0.36, 0.86), vec3(0.12, 0.24, 0.68), b);
    float d = length(vec2(angDiff(lon, 2.0 + sd) * cos(lat), 1.8 * (lat + 0.35)));
    col = mix(col, vec3(0.07, 0.11, 0.38), fall(0.17, 0.11, d));
    col = mix(col, vec3(0.92, 0.95, 1.0), 0.8 * smoothstep(0.66, 0.80, fb));
  } else if (k == 11) {
    // Pluto: beige and brown with the bright heart.
    float f = fa;
    col = mix(vec3(0.84, 0.74, 0.60), vec3(0.50, 0.32, 0.22), smoothstep(0.46, 0.60, f));
    vec2 h = vec2(1.1 * angDiff(lon, 0.3 + sd), lat - 0.15);
    float heart = min(length(h - vec2(-0.18, 0.12)), length(h - vec2(0.18, 0.12))) - 0.24;
    heart = min(heart, max(0.85 * abs(h.x) + 0.6 * h.y - 0.12, -h.y - 0.35));
    col = mix(col, vec3(0.96, 0.94, 0.90), fall(0.05, -0.03, heart + 0.05 * (f - 0.5)));
  } else if (k == 16) {
    // 55 Cancri e: dark crust over glowing lava cracks and seas.
    float crack = 1.0 - abs(2.0 * fa - 1.0);
    float sea = smoothstep(0.56, 0.62, fb);
    float c4 = crack * crack;
    c4 *= c4;
    float c10 = c4 * c4 * crack * crack;
    emit = vec3(1.0, 0.32, 0.05) * (2.5 * c10 + 1.6 * sea) + vec3(1.0, 0.7, 0.2) * sea * c4;
    col = vec3(0.08, 0.06, 0.06) * (0.6 + 0.8 * fc) * (1.0 - sea);
  }
  return col;
}

// Atmosphere colour (rgb) and strength (a; 0 = none) of planet kind k.
vec4 atmos(int k) {
  if (k == 4) return vec4(0.35, 0.62, 1.0, 1.0);
  if (k == 3) return vec4(1.0, 0.88, 0.62, 0.7);
  if (k == 6) return vec4(0.95, 0.62, 0.42, 0.25);
  if (k == 7 || k == 8) return vec4(0.85, 0.75, 0.55, 0.3);
  if (k == 9) return vec4(0.6, 0.92, 1.0, 0.6);
  if (k == 10 || k == 15) return vec4(0.4, 0.6, 1.0, 0.6);
  if (k == 11) return vec4(0.6, 0.7, 0.9, 0.15);
  if (k == 13 || k == 14) return vec4(0.45, 0.68, 1.0, 0.8);
  if (k == 17) return vec4(1.0, 0.55, 0.25, 0.6);
  if (k == 12) return vec4(0.9, 0.55, 0.45, 0.2);
  return vec4(0.0);
}

// A planet of kind k, radius R, centre c, lit from L with light colour lc, is two parts: the
// atmosphere halo outside its disc (added to the colour below it before compositing) and the
// lit disc (premultiplied colour with coverage, transparent outside).
//
// Under the anti-aliased edge of the disc (the last two pixels inside) the halo keeps its value
// at the edge, so the edge blends into the halo instead of showing a dark seam; further inside
// the disc covers it completely.
vec3 planetHalo(vec2 p, vec2 c, float R, int k, vec3 L, vec3 lc) {
  vec2 q = (p - c) / R;
  float r = length(q);
  if (r <= 1.0 - 2.0 / (R * uRes.y)) return vec3(0.0);
  vec4 at = atmos(k);
  return at.rgb * lc * exp(-16.0 * max(r - 1.0, 0.0)) * at.a * smoothstep(-0.5, 0.6, dot(normalize(vec3(q, 0.0)), L)) * 0.8;
}

vec4 planetDisc(vec2 p, vec2 c, float R, int k, float tilt, float spin, float sd, float st, vec3 L, vec3 lc) {
  vec2 q = (p - c) / R;
  float r = length(q);
  if (r > 1.0) return vec4(0.0);
  vec4 at = atmos(k);
  // Anti-aliased edge about two pixels wide.
  float w = 2.0 / (R * uRes.y);
  float cov = fall(1.0, 1.0 - w, r);
  vec3 n = vec3(q, sqrt(max(0.0, 1.0 - r * r)));
  vec3 m = n;
  m.xy = rot(tilt) * m.xy;
  m = rotY(m, spin);
  vec3 emit;
  float cloud;
  float wet;
  vec3 albedo = surface(k, m, sd, st, emit, cloud, wet);
  float ndl = dot(n, L);
  float diffuse = clamp(1.05 * ndl + 0.04, 0.0, 1.0);
  vec3 col = albedo * (0.012 + 1.25 * diffuse) * lc;
  col = mix(col, lc * (0.015 + 1.15 * diffuse), cloud);
  // Night-side light (lava and the glowing giant shine everywhere).
  col += emit * ((k == 16 || k == 17) ? 1.0 : fall(0.08, -0.2, ndl)) * (1.0 - cloud);
  // Ocean glint.
  vec3 hv = normalize(L + vec3(0.0, 0.0, 1.0));
  col += lc * pow(max(dot(n, hv), 0.0), 60.0) * 0.6 * wet * (1.0 - cloud);
  // Atmosphere on the lit rim.
  col += at.rgb * lc * pow(1.0 - n.z, 2.5) * at.a * smoothstep(-0.3, 0.5, ndl) * 0.9;
  return vec4(col * cov, cov);
}

// One half of a planetary ring (the near half when front is true), premultiplied.
vec4 ring(vec2 p, vec2 c, float R, float angle, float flat_, float r0, float r1, float density,
          vec3 tint, vec3 lc, bool front) {
  vec2 q = rot(angle) * (p - c) / R;
  if ((q.y < 0.0) != front) return vec4(0.0);
  float rr = length(vec2(q.x, q.y / flat_));
  if (rr < r0 || rr > r1) return vec4(0.0);
  float t = (rr - r0) / (r1 - r0);
  float a = smoothstep(0.0, 0.04, t) * fall(1.0, 0.95, t)
          * (0.55 + 0.45 * n2(vec2(70.0 * rr, 0.5)))
          * mix(0.35, 1.0, smoothstep(0.18, 0.3, t))
          * (1.0 - 0.9 * fall(0.025, 0.0, abs(t - 0.72)))
          * density;
  return vec4(tint * lc * (0.25 + 0.9 * a) * a, a);
}

