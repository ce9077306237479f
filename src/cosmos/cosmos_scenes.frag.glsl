// Cosmos background, second half: the Sun, galaxies, asteroids and meteors, the nebula, the
// black hole, the scenes and main(). It follows cosmos.frag.glsl in one text (see its header for
// the index, the uniforms and the coordinate conventions); line comments are removed before the
// text reaches the driver.

// ---------------------------------------------------------------- the Sun

vec3 sun(vec2 p, vec2 c, float R, float sd, float st, vec3 bg) {
  vec2 q = (p - c) / R;
  float r = length(q);
  vec2 cq = q / max(r, 0.0001);
  vec3 col = bg * smoothstep(0.8, 2.2, r);
  gSkyT *= smoothstep(0.8, 2.2, r);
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
    float cov = fall(1.0, 1.0 - 2.0 / (R * uRes.y), r);
    col = mix(col, disc, cov);
    gSkyT *= 1.0 - cov;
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
    float cov = fall(1.0, 0.9, d);
    col = mix(col, rock * (0.015 + 1.4 * ndl) * haze, cov);
    gSkyT *= 1.0 - cov;
  }
  return col;
}

// Twelve meteors (meteor() in cosmos.frag.glsl); none when the points program draws them.
vec3 meteors(vec2 p, float sd, float st, float asp) {
  vec3 col = vec3(0.0);
  for (int i = 0; i < (uPointsApart != 0 ? 0 : 12); i++) col += meteor(i, p, sd, st, asp);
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
  // Young stars inside the gas: the scene's second star field, with the weight in gExtraW.
  gExtraW = smoothstep(0.45, 0.7, f);
  col += stars(0.6 * p + 7.0, sd + 2.0, 0.12) * 2.5 * gExtraW;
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
  gSkyT *= smoothstep(1.0, 2.6, r) * (1.0 - fall(1.02, 0.98, r));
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
vec3 sceneColour(int id, vec2 p0, float sd, float st) {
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
  if (id == 20) {
    gSkyT *= 0.6;
    return 0.6 * bg + mw;
  }
  if (id == 21) {
    gSkyT *= 0.7;
    return 0.7 * bg + nebula(p, sd, st);
  }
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
    gSkyT *= 0.7;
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
  if (id == 24) {
    gSkyT *= 0.35;
    return 0.35 * bg + 1.6 * gal;
  }
  if (id == 25) return blackhole(p, vec2(0.2 * s * asp, 0.0), 0.10, sd, st, bg + mw);
  return bg;
}

// The same, with the weights of its two star fields in w: the sky's stars (how much of the sky
// shows) and the second field (gExtraW, seen through what covers the sky, except in the Milky
// Way and nebula scenes, where nothing covers that field and only the sky is dimmed).
vec3 scene(int id, vec2 p0, float sd, float st, out vec2 w) {
  gSkyT = 1.0;
  gExtraW = 0.0;
  vec3 c = sceneColour(id, p0, sd, st);
  w = vec2(gSkyT, gExtraW * (id == 20 || id == 21 ? 1.0 : gSkyT));
  return c;
}

// Painted into a reduced picture, the second output holds the weights of the star fields that
// the points program multiplies them by: (sky stars of A, second field of A, sky stars of B,
// second field of B), each already multiplied by the share of its scene in a cross-fade.
void main() {
  vec2 fc = gl_FragCoord.xy;
  vec2 p = (fc - uOff - 0.5 * uRes) / uRes.y;
  p /= 1.0 + 0.16 * uLungAmt * uLung;
  // Scene A; while a cross-fade runs (uMix > 0.001) also scene B, mixed in. Written as a loop
  // so the scene code exists once: a software renderer runs every branch of a shader but
  // stops a loop as soon as no pixel needs another pass.
  vec3 a = vec3(0.0);
  vec4 weights = vec4(0.0);
  int pass = 0;
  int id = uA;
  float sd = uSeedA;
  float st = uTA;
  while (true) {
    vec2 w;
    vec3 c = scene(id, p, sd, st, w);
    float m = smoothstep(0.0, 1.0, uMix);
    a = pass == 0 ? c : mix(a, c, m);
    weights = pass == 0 ? vec4(w, 0.0, 0.0) : vec4(weights.xy * (1.0 - m), w * m);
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
  weightColor = weights;
}
