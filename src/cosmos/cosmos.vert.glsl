#version 330 core
out vec2 vUv;
void main() {
  int i = gl_VertexID;
  vec2 uv = vec2(float((i << 1) & 2), float(i & 2));
  vUv = 2.0 * uv - 1.0;
  gl_Position = vec4(vUv, 0.0, 1.0);
}
