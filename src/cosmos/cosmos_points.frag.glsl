// The stars of a reduced cosmos picture at the window's full resolution (see
// cosmos_points.vert.glsl, which places one point per star). It follows cosmos.frag.glsl in one
// text, for its hashes, starInCell and the Milky Way's band; uRes, uOff and uT are the same
// uniforms with the same values as for the picture, at the window's resolution.
//
// The picture below was painted without these stars, and the tone mapping of main() in
// cosmos_scenes.frag.glsl made it v = b (1 - exp(-1.15 x)) for the colour x before tone mapping
// and the brightness b. With the star's light S added to x the pixel would have been
// b (1 - exp(-1.15 (x + S))) = v E + b (1 - E), with E = exp(-1.15 S): so this program writes
// 1 - E, and the blending (source × constant colour b + destination × (1 - source colour)) makes
// the sum. Stars that overlap multiply their E, as their lights add.

flat in vec2 vCell;

uniform int uScene;        // scene number
uniform float uSd;         // its seed
uniform float uSt;         // its time
uniform int uField;        // 0 the sky's stars, 1 the Milky Way's band stars, 2 the nebula's young
                           // stars, 3 the meteors (vCell.x is the meteor's number)
uniform int uLayer;        // 0, 1, 2
uniform sampler2D uWeights;  // the picture's weights (main() in cosmos_scenes.frag.glsl)
uniform vec4 uWeightPick;  // which of them is this field's

void main() {
  vec2 fc = gl_FragCoord.xy;
  vec2 p0 = (fc - uOff - 0.5 * uRes) / uRes.y;
  float w = dot(texture(uWeights, (fc - uOff) / uRes), uWeightPick);
  if (uField == 3) {
    // The meteors are seen in the scene's own points, before its slow push-in.
    vec3 m = meteor(int(vCell.x), p0, uSd, uSt, uRes.x / uRes.y);
    fragColor = vec4(1.0 - exp(-1.15 * m * w), 1.0);
    return;
  }
  // The field's point as scene(), milky() and nebula() make it.
  float zoom = 1.0 + 0.12 * (1.0 - exp(-uSt / 90.0));
  vec2 p = p0 / zoom;
  vec2 fp;
  float sd;
  float dens;
  float gain;
  if (uField == 1) {
    vec2 pm = uScene == 20 ? 0.8 * p : p;
    float band = milkyBand(milkyAcross(milkyFrame(pm, uSd), uSd));
    fp = 1.7 * pm + 3.0;
    sd = uSd + 4.0;
    dens = 0.4 + 2.6 * band;
    gain = band * 0.9 * 1.15;
  } else if (uField == 2) {
    fp = 0.6 * p + 7.0;
    sd = uSd + 2.0;
    dens = 0.12;
    gain = 2.5;
  } else {
    float s = h11(7.31 * uSd) < 0.5 ? -1.0 : 1.0;
    fp = p + vec2(0.0015 * uSt * s, 0.0);
    sd = uSd;
    dens = 1.0;
    gain = 1.0;
  }
  float fl = float(uLayer);
  float sc = starScale(fl);
  vec2 q = fp * sc + starShift(sd, fl);
  // Only the pixels of the star's own cell, as stars() sees it.
  if (floor(q) != vCell) discard;
  vec3 light = starInCell(q, vCell, fl, sc, dens);
  fragColor = vec4(1.0 - exp(-1.15 * light * gain * w), 1.0);
}
