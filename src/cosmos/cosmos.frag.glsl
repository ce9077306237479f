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
// Index of this file (each section opens with a "// ------ name" line):
//   noise toolkit            hashes, value noise, fbm, rotations, blending helpers
//   stars and the Milky Way  star layers, the galactic band
//   planets                  craters, surfaces, atmospheres, halo, disc, rings
//   the Sun
//   galaxies                 spiral and elliptical galaxies, distant galaxy layers
//   asteroids and meteors
//   nebula
//   black hole
//   scenes                   planet scenes, scene(), main()

in vec2 vUv;
out vec4 fragColor;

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

// Premultiplied colour s over bg.
vec3 over(vec3 bg, vec4 s) { return s.rgb + bg * (1.0 - s.a); }

// ---------------------------------------------------------------- stars and the Milky Way

// Three grid layers of stars; dens 0 gives none, above 3.6 every cell has one.
vec3 stars(vec2 p, float sd, float dens) {
  vec3 col = vec3(0.0);
  for (int l = 0; l < 3; l++) {
    float fl = float(l);
    float sc = 14.0 + 16.0 * fl;
    vec2 q = p * sc + vec2(17.3 * sd + 41.0 * fl, 7.1 * sd - 13.0 * fl);
    vec2 id = floor(q);
    vec2 f = fract(q) - 0.5;
    float hh = h21(id + 91.7 * fl);
    if (hh > 0.28 * dens) continue;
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
    col += tint * (core * (0.4 + 1.8 * mag) + halo) * tw / (1.0 + 0.45 * fl);
  }
  return col;
}

// A tilted band with clouds, a bright core toward one end, pink nebulae, a dust lane and
// extra stars.
vec3 milky(vec2 p, float sd, float amt) {
  vec2 q = rot(0.5 + 0.9 * h11(5.1 * sd) - 0.45) * p;
  float y = q.y + 0.07 * sin(1.4 * q.x + 3.0 * sd);
  float band = exp(-y * y / 0.03);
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

// ---------------------------------------------------------------- the Sun

vec3 sun(vec2 p, vec2 c, float R, float sd, float st, vec3 bg) {
  vec2 q = (p - c) / R;
  float r = length(q);
  vec2 cq = q / max(r, 0.0001);
  vec3 col = bg * smoothstep(0.8, 2.2, r);
  // Corona with streamers.
  float streamer = fbm2(2.5 * cq + vec2(1.2 * r - 0.02 * st, 9.0 * sd));
  col += vec3(1.0, 0.60, 0.28)
       * (0.8 * exp(-2.4 * max(r - 1.0, 0.0)) * (0.35 + 0.9 * streamer) + 1.4 * exp(-13.0 * max(r - 1.0, 0.0)))
       * smoothstep(0.96, 1.02, r);
  // Wide halo.
  col += vec3(1.0, 0.55, 0.25) * 0.22 * exp(-0.55 * r);
  // Prominences on the limb.
  float pr = smoothstep(0.60, 0.78, fbm2(6.0 * cq + vec2(7.0 * r, 0.04 * st + sd)))
           * fall(1.2, 1.03, r) * smoothstep(0.99, 1.01, r);
  col += vec3(1.0, 0.28, 0.08) * 2.2 * pr;
  // Horizontal lens streak.
  col += vec3(1.0, 0.72, 0.45) * 0.35 * exp(-140.0 * abs(p.y - c.y)) * exp(-abs(p.x - c.x));
  // The disc: granulation, spots, limb darkening.
  if (r < 1.0) {
    vec3 n = vec3(q, sqrt(1.0 - r * r));
    float g = fbm3(16.0 * n + vec3(0.0, 0.0, 0.03 * st));
    float spots = smoothstep(0.69, 0.73, fbm3(2.2 * n + 5.0 * sd));
    float limb = sqrt(n.z);
    vec3 disc = mix(vec3(1.0, 0.36, 0.05), vec3(1.0, 0.88, 0.60), limb) * (0.65 + 0.7 * g) * (1.0 - 0.8 * spots) * 3.0;
    col = mix(col, disc, fall(1.0, 1.0 - 2.0 / (R * uRes.y), r));
  }
  return col;
}

// ---------------------------------------------------------------- galaxies

// A spiral galaxy in its own flattened frame (r = 1 about the edge of the disc).
vec3 spiral(vec2 q, float sd, float st, vec3 tint, bool detail) {
  float r = length(q);
  if (r > 1.8) return vec3(0.0);
  float th = atan(q.y, q.x) - 0.004 * st;
  float arm = pow(max(0.5 + 0.5 * cos(2.0 * (th + 3.2 * log(r + 0.04)) + 6.0 * sd), 0.0), 2.5);
  float disk = exp(-3.0 * r);
  float n = detail ? fbm2(5.0 * q + 9.0 * sd) : n2(6.0 * q + 9.0 * sd);
  vec3 col = tint * disk * (0.25 + 1.6 * arm * (0.5 + 0.8 * n));
  // Dust between the arms.
  col *= 1.0 - 0.6 * smoothstep(0.35, 0.75, 1.0 - arm) * smoothstep(0.06, 0.3, r) * fall(1.0, 0.4, r) * n;
  // Bulge.
  col += vec3(1.0, 0.85, 0.62) * (2.2 * exp(-55.0 * r * r) + 0.5 * exp(-9.0 * r));
  // Blue star clusters along the arms.
  if (detail) col += vec3(0.6, 0.75, 1.0) * 2.0 * smoothstep(0.82, 0.95, n2(38.0 * q + sd)) * arm * disk;
  return col;
}

vec3 elliptical(vec2 q) {
  float r = length(q);
  return vec3(1.0, 0.86, 0.66) * (0.8 * exp(-5.0 * r) + 1.2 * exp(-60.0 * r * r));
}

// Grid layers of small distant galaxies, farther layers smaller, dimmer and redder.
vec3 galaxies(vec2 p, float sd, float st, int layers, float fill) {
  vec3 col = vec3(0.0);
  for (int l = 0; l < rounds(4); l++) {
    if (l >= layers) break;
    float fl = float(l);
    float sc = 5.0 + 6.0 * fl;
    vec2 q = p * sc + vec2(13.0 * sd + 7.3 * fl, 3.1 * fl + 0.004 * st * sc);
    vec2 id = floor(q);
    vec2 f = fract(q) - 0.5;
    float hh = h21(id + 19.0 * fl + sd);
    if (hh > fill) continue;
    vec2 off = (h22(id + 2.0) - 0.5) * 0.35;
    float gs = 0.10 + 0.16 * h21(id + 3.0);
    float tl = 0.25 + 0.75 * h21(id + 4.0);
    vec2 lq = rot(TAU * h21(id + 5.0)) * (f - off);
    lq.y /= tl;
    lq /= gs;
    float win = fall(0.5, 0.38, max(abs(f.x), abs(f.y)));
    float dim = 1.0 / (1.0 + 0.8 * fl);
    vec3 red = mix(vec3(1.0), vec3(1.0, 0.6, 0.45), fl / 3.0);
    vec3 g = h21(id + 6.0) < 0.45 ? spiral(lq, 9.0 * hh, st, vec3(0.6, 0.72, 1.0), false) * 0.8
                                   : elliptical(1.4 * lq);
    col += g * win * dim * red;
  }
  return col;
}

// ---------------------------------------------------------------- asteroids and meteors

// Four layers of tumbling rocks drifting past, near layers larger and faster.
vec3 asteroids(vec2 p, float sd, float st, vec3 L, vec3 bg) {
  vec3 col = bg;
  for (int l = 0; l < rounds(4); l++) {
    float fl = float(l);
    float sc = 10.0 - 2.4 * fl;
    vec2 v = vec2(0.016 + 0.014 * fl, 0.004 * fl - 0.003);
    vec2 q = p * sc + v * st * sc * 0.6 + vec2(13.7 * fl, 5.0 * sd);
    vec2 id = floor(q);
    vec2 f = fract(q) - 0.5;
    float hh = h21(id + 31.0 * fl + sd);
    if (hh < 0.52) continue;
    vec2 off = (h22(id + 7.0 * fl) - 0.5) * 0.3;
    float rad = 0.08 + 0.16 * h21(id + 5.3);
    vec2 x = rot(st * (h21(id + 2.2) - 0.5) * 0.5 + 6.0 * hh) * (f - off);
    float a = atan(x.y, x.x);
    vec3 dv = vec3(cos(a), sin(a), fl + 10.0 * hh);
    float bump = 0.45 * n3(1.6 * dv) + 0.15 * n3(4.0 * dv);
    float bound = rad * (0.7 + 0.6 * bump);
    float d = length(x) / bound;
    if (d > 1.0) continue;
    vec3 nrm = vec3(x / bound, sqrt(max(0.0, 1.0 - d * d)));
    nrm.xy += (vec2(n2(4.0 * x / rad + id), n2(4.0 * x / rad + id + 5.0)) - 0.5) * 0.9;
    nrm = normalize(nrm);
    float ndl = max(dot(nrm, L), 0.0);
    vec3 rock = mix(vec3(0.32, 0.29, 0.26), vec3(0.52, 0.45, 0.38), h21(id + 9.0))
              * (0.6 + 0.8 * fbm2(2.0 * x / rad + 3.0 * id));
    float haze = 0.45 + 0.2 * fl;
    col = mix(col, rock * (0.015 + 1.4 * ndl) * haze, fall(1.0, 0.9, d));
  }
  return col;
}

// Twelve meteors streaking away from a radiant at the upper left; each is visible for 22% of
// its period.
vec3 meteors(vec2 p, float sd, float st, float asp) {
  vec3 col = vec3(0.0);
  vec2 radiant = vec2(-0.65 * asp, 0.75);
  for (int i = 0; i < rounds(12); i++) {
    float fi = float(i) + 13.0 * sd;
    float period = 3.0 + 5.0 * h11(3.1 * fi);
    float ph = fract(st / period + h11(7.7 * fi));
    if (ph > 0.22) continue;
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
    col += mix(vec3(0.7, 0.85, 1.0), vec3(1.0, 0.9, 0.7), h11(fi)) * streak * flare * 2.5;
    vec2 dh = p - head;
    col += vec3(0.9, 0.95, 1.0) * exp(-dot(dh, dh) / 0.00002) * flare * 1.5;
  }
  return col;
}

// ---------------------------------------------------------------- nebula

vec3 nebula(vec2 p, float sd, float st) {
  vec2 q = 1.4 * p + 3.0 * sd;
  vec2 w = vec2(fbm2(q + vec2(0.0, 0.006 * st)), fbm2(q + vec2(5.2, 1.3)));
  float f = fbm2(q + 2.2 * w);
  float g = fbm2(2.0 * q - 1.5 * w + 3.7);
  float k = h11(3.3 * sd);
  vec3 c1;
  vec3 c2;
  if (k < 0.33) {
    c1 = vec3(0.95, 0.25, 0.45); c2 = vec3(0.20, 0.50, 0.95);
  } else if (k < 0.66) {
    c1 = vec3(0.20, 0.72, 0.85); c2 = vec3(0.95, 0.32, 0.58);
  } else {
    c1 = vec3(1.0, 0.52, 0.18); c2 = vec3(0.40, 0.22, 0.80);
  }
  vec3 col = mix(c1, c2, smoothstep(0.38, 0.62, w.x)) * pow(smoothstep(0.38, 0.75, f), 1.6) * 1.6
           + vec3(1.0, 0.92, 0.82) * 0.9 * sq(smoothstep(0.5, 0.75, 1.7 * g * f));
  // Dark dust.
  col *= 1.0 - 0.8 * smoothstep(0.52, 0.66, fbm2(2.6 * q + 2.0 * w + 9.0));
  // Young stars inside the gas.
  col += stars(0.6 * p + 7.0, sd + 2.0, 0.12) * 2.5 * smoothstep(0.45, 0.7, f);
  return col;
}

// ---------------------------------------------------------------- black hole

vec3 blackhole(vec2 p, vec2 c, float R, float sd, float st, vec3 bg) {
  vec2 q = rot(0.12) * (p - c) / R;
  float r = length(q);
  vec2 u = vec2(q.x, q.y / 0.2);
  float rd = length(u);
  // Accretion disc, brighter on the side turning toward us.
  float spin = 0.35 * st / max(rd, 0.6);
  float flow = fbm2(rot(spin) * u * 1.6 + 5.0 * sd);
  float disc = smoothstep(1.3, 1.6, rd) * fall(4.2, 1.9, rd);
  float dop = 0.65 - 0.35 * u.x / max(rd, 0.01);
  vec3 dcol = mix(vec3(1.0, 0.42, 0.12), vec3(1.0, 0.92, 0.78), fall(3.0, 1.4, rd)) * disc * (0.35 + 1.3 * flow) * dop * 2.2;
  // The far side of the disc, lensed into a ring around the shadow.
  float lr = exp(-sq((r - 1.35) / 0.17)) * (0.45 + 0.7 * fbm2(rot(0.25 * st) * q * 2.2 + sd));
  vec3 rcol = vec3(1.0, 0.58, 0.22) * lr * 1.3 * (0.75 - 0.25 * q.x / max(r, 0.01));
  vec3 col = bg * smoothstep(1.0, 2.6, r) + rcol + vec3(1.0, 0.85, 0.6) * 1.6 * exp(-sq((r - 1.04) / 0.022));
  // The shadow.
  col = mix(col, vec3(0.0), fall(1.02, 0.98, r));
  // The disc passes in front of the shadow, never behind it.
  if (u.y < 0.0 || r > 1.0) col += dcol;
  col += vec3(1.0, 0.5, 0.2) * 0.12 * exp(-0.7 * r);
  return col;
}

// ---------------------------------------------------------------- scenes

// Planet scenes (2 to 17) and the Earth under the meteor shower (19). bg already holds the
// stars and the Milky Way.
vec3 planetScene(int id, vec2 p, vec2 p0, float sd, float st, float s, float asp, vec3 L, vec3 bg) {
  // Light colour, host star colour and size (0 = no host star in the picture).
  vec3 lc = vec3(1.0, 0.97, 0.92) * 1.1;
  vec3 starCol = vec3(1.0, 0.85, 0.6);
  float z = 0.0;
  if (id == 2) {
    lc = vec3(1.0, 0.95, 0.85) * 1.35; z = 0.6;
  } else if (id == 3) {
    lc = vec3(1.0, 0.95, 0.85) * 1.2; z = 0.4;
  } else if (id == 12) {
    lc = vec3(1.0, 0.55, 0.35) * 1.15; starCol = vec3(1.0, 0.42, 0.22); z = 0.7;
  } else if (id == 13) {
    lc = vec3(1.0, 0.62, 0.42) * 1.1; starCol = vec3(1.0, 0.5, 0.28); z = 0.6;
  } else if (id == 14) {
    lc = vec3(1.0, 0.94, 0.80) * 1.1; starCol = vec3(1.0, 0.9, 0.7); z = 0.35;
  } else if (id == 15) {
    lc = vec3(1.0, 0.82, 0.62) * 1.1; starCol = vec3(1.0, 0.72, 0.45); z = 0.6;
  } else if (id == 16) {
    lc = vec3(1.0, 0.85, 0.65) * 1.25; starCol = vec3(1.0, 0.78, 0.5); z = 1.2;
  } else if (id == 17) {
    lc = vec3(1.0, 0.93, 0.78) * 1.3; starCol = vec3(1.0, 0.9, 0.68); z = 1.1;
  }
  // The host star, high on the other side.
  if (z > 0.0) {
    vec2 hq = vec2(-0.58 * s * asp, 0.30);
    float d = length(p - hq);
    bg += starCol * (3.0 * exp(-30.0 * d / z) + 0.35 * z * exp(-4.0 * d / z));
  }

  // The main body.
  int kind = id;
  float R = 0.38;
  float tilt = 0.0;
  float spin = 0.03;
  vec2 c = vec2(s * (asp * 0.5 - 0.19), -0.13);
  vec3 bodyL = L;
  if (id == 4) {
    R = 0.42; tilt = 0.41;
  } else if (id == 5) {
    R = 0.36; spin = 0.01;
  } else if (id == 6) {
    R = 0.34; tilt = 0.44;
  } else if (id == 7) {
    R = 0.42; tilt = 0.05; spin = 0.05;
  } else if (id == 8) {
    R = 0.19; tilt = 0.47; spin = 0.05; c = vec2(0.27 * s * asp, -0.04);
  } else if (id == 9) {
    R = 0.28; tilt = 1.71; c = vec2(0.3 * s * asp, -0.08);
  } else if (id == 10) {
    R = 0.30; tilt = 0.49; c = vec2(0.3 * s * asp, -0.10);
  } else if (id == 11) {
    R = 0.27; tilt = 2.1; spin = 0.015; c = vec2(0.3 * s * asp, -0.10);
  } else if (id == 15 || id == 17) {
    R = 0.36;
  } else if (id == 19) {
    // The Earth filling the bottom of the picture, lit from above, under a meteor shower.
    kind = 4; R = 1.65; tilt = 0.4; spin = 0.01; c = vec2(0.0, -2.05);
    bodyL = normalize(vec3(0.3 * s, 0.9, 0.3));
    lc = vec3(1.0);
    bg += meteors(p0, sd, st, asp);
  }

  // A companion: the Moon beside the Earth, the Earth beside the Moon, a small moon of
  // Jupiter, Charon beside Pluto.
  bool hasComp = id == 4 || id == 5 || id == 7 || id == 11;
  int ck = 5;
  vec2 cc = vec2(-0.26 * s * asp, 0.27);
  float cR = 0.055;
  float cTilt = 0.0;
  float cSpin = 0.0;
  float cSd = sd;
  vec3 clc = lc;
  if (id == 5) {
    ck = 4; cR = 0.07; cTilt = 0.41; cSpin = 0.03 * st + sd;
  } else if (id == 7) {
    ck = 3; cR = 0.016; cc = c + vec2(-1.5 * s * R, 0.55 * R); clc = lc * 0.9;
  } else if (id == 11) {
    cR = 0.07; cSd = sd + 1.0; clc = lc * 0.9;
  }

  // Rings: Saturn's broad bright ones; Uranus's thin ones lie in its equator, which its axis
  // tilt of 1.71 stands almost upright.
  bool ringed = id == 8 || id == 9;
  float ra = 0.32 * s;
  float rf = 0.36;
  float r0 = 1.25;
  float r1 = 2.3;
  float rdens = 0.95;
  vec3 rtint = vec3(0.88, 0.78, 0.60);
  if (id == 9) {
    ra = 1.71; rf = 0.25; r0 = 1.6; r1 = 2.0; rdens = 0.25; rtint = vec3(0.7, 0.85, 0.9);
  }

  // The two bodies never overlap, so the one whose disc holds this pixel is the only one
  // whose surface is needed.
  bool onComp = hasComp && length(p - cc) <= cR;
  vec4 disc = onComp ? planetDisc(p, cc, cR, ck, cTilt, cSpin, cSd, st, L, clc)
                     : planetDisc(p, c, R, kind, tilt, st * spin + 10.0 * sd, sd, st, bodyL, lc);

  vec3 col = bg;
  if (ringed) col = over(col, ring(p, c, R, ra, rf, r0, r1, rdens, rtint, lc, false));
  col = over(col + planetHalo(p, c, R, kind, bodyL, lc), onComp ? vec4(0.0) : disc);
  if (ringed) col = over(col, ring(p, c, R, ra, rf, r0, r1, rdens, rtint, lc, true));
  if (hasComp) col = over(col + planetHalo(p, cc, cR, ck, L, clc), onComp ? disc : vec4(0.0));
  return col;
}

// Scene id at point p0, with the scene's seed sd and its time st. The Milky Way and the
// galaxy field are evaluated once, with the arguments of the scene that uses them.
vec3 scene(int id, vec2 p0, float sd, float st) {
  float asp = uRes.x / uRes.y;
  // Which side the main object stands on.
  float s = h11(7.31 * sd) < 0.5 ? -1.0 : 1.0;
  // Slow push-in.
  float zoom = 1.0 + 0.12 * (1.0 - exp(-st / 90.0));
  vec2 p = p0 / zoom;
  vec3 bg = stars(p + vec2(0.0015 * st * s, 0.0), sd, 1.0);
  // Light comes from the middle of the picture.
  vec3 L = normalize(vec3(-0.8 * s, 0.35, 0.55));

  float milkyAmt = 0.0;
  if (id == 0) milkyAmt = 0.45;
  else if (id >= 2 && id <= 17) milkyAmt = 0.25;
  else if (id == 18) milkyAmt = 0.2;
  else if (id == 19) milkyAmt = 0.5;
  else if (id == 20) milkyAmt = 1.15;
  else if (id == 25) milkyAmt = 0.3;
  vec3 mw = vec3(0.0);
  if (milkyAmt > 0.0) mw = milky(id == 20 ? 0.8 * p : p, sd, milkyAmt);

  vec3 gal = vec3(0.0);
  if (id == 23 || id == 24) gal = galaxies(p, sd, st, id == 23 ? 3 : 4, id == 23 ? 0.62 : 0.85);

  if (id == 0) return bg + mw;
  if (id == 1) return sun(p, vec2(s * (asp * 0.5 - 0.06), 0.10), 0.30, sd, st, bg);
  if ((id >= 2 && id <= 17) || id == 19) return planetScene(id, p, p0, sd, st, s, asp, L, bg + mw);
  if (id == 18) {
    // A distant sun lights a drifting field of rocks.
    vec2 q = vec2(-s * 0.62 * asp, 0.32);
    float d = length(p - q);
    bg += vec3(1.0, 0.85, 0.6) * (1.6 * exp(-9.0 * d) + 0.25 * exp(-2.2 * d));
    return asteroids(p, sd, st, normalize(vec3(-0.9 * s, 0.4, 0.4)), bg + mw);
  }
  if (id == 20) return 0.6 * bg + mw;
  if (id == 21) return 0.7 * bg + nebula(p, sd, st);
  if (id == 22) {
    // Andromeda, seen at a slant, with two small companions.
    vec2 c = vec2(0.16 * s * asp, 0.04);
    vec2 q = rot(0.62 * s) * (p - c);
    q.y /= 0.30;
    vec3 col = bg + 0.95 * spiral(q / 0.55, sd, st, vec3(0.72, 0.80, 1.0), true);
    col += 0.8 * elliptical(rot(0.4) * (p - c - vec2(-0.08 * s, -0.07)) / vec2(0.035, 0.03));
    col += 0.5 * elliptical(rot(0.9 * s) * (p - c - vec2(0.22 * s, 0.17)) / vec2(0.07, 0.035));
    return col;
  }
  if (id == 23) {
    // A rich cluster: a giant central elliptical, members, and lensing arcs.
    vec2 c = vec2(0.22 * s * asp, -0.02);
    vec3 col = 0.7 * bg + 1.3 * gal;
    col += 1.6 * elliptical((p - c) / vec2(0.10, 0.075));
    col += vec3(1.0, 0.85, 0.65) * 0.35 * exp(-4.0 * length(p - c));
    for (int i = 0; i < rounds(14); i++) {
      float f = float(i) + sd;
      vec2 mc = c + (vec2(h11(3.7 * f), h11(5.3 * f)) - 0.5) * vec2(0.9, 0.6);
      vec2 e;
      e.x = 0.012 + 0.03 * h11(7.1 * f);
      e.y = e.x * (0.5 + 0.5 * h11(9.3 * f));
      col += 0.9 * elliptical(rot(f) * (p - mc) / e);
    }
    vec2 dc = p - c;
    float r = length(dc);
    float a = atan(dc.y, dc.x);
    float arcs = exp(-sq((r - 0.30) / 0.004)) * smoothstep(0.72, 0.86, n2(vec2(3.0 * a + 9.0 * sd, 0.5)))
               + exp(-sq((r - 0.42) / 0.004)) * smoothstep(0.78, 0.9, n2(vec2(2.0 * a + 5.0 * sd, 3.5)));
    col += vec3(0.7, 0.82, 1.0) * 1.3 * arcs;
    return col;
  }
  if (id == 24) return 0.35 * bg + 1.6 * gal;
  if (id == 25) return blackhole(p, vec2(0.2 * s * asp, 0.0), 0.10, sd, st, bg + mw);
  return bg;
}

void main() {
  vec2 fc = gl_FragCoord.xy;
  vec2 p = (fc - uOff - 0.5 * uRes) / uRes.y;
  p /= 1.0 + 0.16 * uLungAmt * uLung;
  // Scene A; while a cross-fade runs (uMix > 0.001) also scene B, mixed in. Written as a loop
  // so the scene code exists once: a software renderer runs every branch of a shader but
  // stops a loop as soon as no pixel needs another pass.
  vec3 a = vec3(0.0);
  int pass = 0;
  int id = uA;
  float sd = uSeedA;
  float st = uTA;
  while (true) {
    vec3 c = scene(id, p, sd, st);
    a = pass == 0 ? c : mix(a, c, smoothstep(0.0, 1.0, uMix));
    if (pass == 1 || uMix <= 0.001) break;
    pass = 1;
    id = uB;
    sd = uSeedB;
    st = uTB;
  }
  a = 1.0 - exp(-1.15 * a);
  a *= uBright * mix(1.0, 0.62 + 0.55 * uLung, uLungAmt);
  a += (h21(fc + fract(uT) * 91.0) - 0.5) / 255.0;
  fragColor = vec4(max(a, 0.0), 1.0);
}
