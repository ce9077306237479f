// Developer tool (not part of the program): renders cosmos scenes offscreen (headless EGL) for
// looking at them and timing them.
//
//   lingban_cosmos_sheet sheet OUT.png [W H SEED TIME]   all 26 scenes, labelled, on one sheet
//                                                        (or those of LINGBAN_COSMOS_SCENES)
//   lingban_cosmos_sheet scene N OUT.png [W H SEED TIME] one scene
//   lingban_cosmos_sheet time [W H SEED TIME]            seconds per frame of every scene
//   lingban_cosmos_sheet steps OUT.png [W H SEED TIME]   the scenes of LINGBAN_COSMOS_SCENES (or
//                                                        0 and 4) at the frame budget's 100 % and
//                                                        12 % (or the percentages of
//                                                        LINGBAN_COSMOS_STEPS="100,25,12"), each
//                                                        painted as the window paints it, in a
//                                                        column under its percentage, with a
//                                                        quarter of the picture enlarged 3 times
//                                                        (each pixel a 3 x 3 block) under it
// LINGBAN_COSMOS_FRAG=file uses that fragment source instead of the built-in one.
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cosmos/gl_functions.h"
#include "cosmos/gl_program.h"
#include "cosmos/gl_scaled_paint.h"
#include "cosmos/offscreen/egl_offscreen.h"
#include "cosmos/scenes.h"
#include "cosmos/shader_source.h"

using namespace lingban;

namespace {

// CPU seconds used by the whole process (the renderer's worker threads included).
double cpu_seconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + 1e-9 * static_cast<double>(ts.tv_nsec);
}

struct Options {
  int width = 320;
  int height = 180;
  float seed = 3.0f;
  float time = 20.0f;
};

Options parse_options(int argc, char** argv, int first) {
  Options o;
  if (argc > first) o.width = std::atoi(argv[first]);
  if (argc > first + 1) o.height = std::atoi(argv[first + 1]);
  if (argc > first + 2) o.seed = std::strtof(argv[first + 2], nullptr);
  if (argc > first + 3) o.time = std::strtof(argv[first + 3], nullptr);
  return o;
}

CosmosPaint paint_for(const CosmosProgram& prog, int scene, const Options& o) {
  CosmosShaderValues v;
  v.time = o.time;
  v.scene_a = scene;
  v.scene_b = scene;
  v.seed_a = o.seed;
  v.time_a = o.time;
  v.brightness = 0.85f;
  return make_cosmos_paint(prog, v);
}

// Copies straight RGBA rows into a Cairo image surface at (x, y).
void blit(cairo_surface_t* surf, const std::vector<uint8_t>& rgba, int w, int h, int x, int y) {
  cairo_surface_flush(surf);
  unsigned char* data = cairo_image_surface_get_data(surf);
  const int stride = cairo_image_surface_get_stride(surf);
  for (int j = 0; j < h; ++j) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y + j) * static_cast<size_t>(stride)) + x;
    for (int i = 0; i < w; ++i) {
      const uint8_t* px = &rgba[(static_cast<size_t>(j) * static_cast<size_t>(w) + static_cast<size_t>(i)) * 4];
      row[i] = 0xFF000000u | (uint32_t{px[0]} << 16) | (uint32_t{px[1]} << 8) | uint32_t{px[2]};
    }
  }
  cairo_surface_mark_dirty(surf);
}

bool write_single(const std::vector<uint8_t>& rgba, int w, int h, const char* out) {
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  blit(surf, rgba, w, h, 0, 0);
  const bool ok = cairo_surface_write_to_png(surf, out) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surf);
  return ok;
}

// Numbers from a list such as "3,8,9" in the environment variable `name`, or `fallback`.
std::vector<int> number_list(const char* name, std::vector<int> fallback) {
  const char* list = std::getenv(name);
  if (list == nullptr) return fallback;
  std::vector<int> out;
  for (const char* c = list; *c != '\0';) {
    char* end = nullptr;
    out.push_back(static_cast<int>(std::strtol(c, &end, 10)));
    if (end == c) break;
    c = (*end == ',') ? end + 1 : end;
  }
  return out;
}

// Scene numbers from LINGBAN_COSMOS_SCENES="3,8,9", or every scene when it is not set.
std::vector<int> sheet_scenes() {
  std::vector<int> all;
  for (int i = 0; i < COSMOS_SCENE_COUNT; ++i) all.push_back(i);
  return number_list("LINGBAN_COSMOS_SCENES", all);
}

// "sheet OUT.png": the scenes side by side, each under its number and name. Returns the exit status.
int run_sheet(const CosmosProgram& prog, const Options& o, const char* out) {
  const std::vector<int> scenes = sheet_scenes();
  const int count = static_cast<int>(scenes.size());
  const int cols = count <= 4 ? 2 : 5;
  const int label_h = 26;
  const int gap = 4;
  const int rows = (count + cols - 1) / cols;
  const int sw = cols * (o.width + gap) + gap;
  const int sh = rows * (o.height + label_h + gap) + gap;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
  cairo_t* cr = cairo_create(surf);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.19);
  cairo_paint(cr);
  OffscreenTarget t;
  make_offscreen_target(t, o.width, o.height);
  for (int n = 0; n < count; ++n) {
    const int s = scenes[static_cast<size_t>(n)];
    const int x = gap + (n % cols) * (o.width + gap);
    const int y = gap + (n / cols) * (o.height + label_h + gap);
    paint_offscreen(t, paint_for(prog, s, o));
    const std::vector<uint8_t> rgba = read_offscreen_rgba(t);
    blit(surf, rgba, o.width, o.height, x, y + label_h);
    cairo_select_font_face(cr, "Noto Sans CJK TC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 15);
    cairo_set_source_rgb(cr, 0.92, 0.90, 0.86);
    cairo_move_to(cr, x + 4, y + 19);
    const std::string label = std::to_string(s) + "  " + scene_label(s);
    cairo_show_text(cr, label.c_str());
  }
  free_offscreen_target(t);
  cairo_destroy(cr);
  const int rc = cairo_surface_write_to_png(surf, out) != CAIRO_STATUS_SUCCESS ? 1 : 0;
  cairo_surface_destroy(surf);
  return rc;
}

// "steps OUT.png": each scene at each percentage through paint_cosmos_scaled, with an enlarged
// quarter (the middle of the left half, where the scenes keep their sky) under each picture.
int run_steps(const CosmosProgram& prog, const Options& o, const char* out) {
  const std::vector<int> scenes = number_list("LINGBAN_COSMOS_SCENES", {0, 4});
  const std::vector<int> steps = number_list("LINGBAN_COSMOS_STEPS", {100, 12});
  const int label_h = 26, gap = 4, zoom = 3;
  const int cw = o.width / zoom, ch = o.height / zoom;  // the enlarged part
  const int cx = o.width / 4 - cw / 2, cy = o.height / 2 - ch / 2;
  const int cols = static_cast<int>(steps.size());
  const int rows = 2 * static_cast<int>(scenes.size());
  const int sw = cols * (o.width + gap) + gap;
  const int sh = rows * (o.height + label_h + gap) + gap;
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_RGB24, sw, sh);
  cairo_t* cr = cairo_create(surf);
  cairo_set_source_rgb(cr, 0.16, 0.16, 0.19);
  cairo_paint(cr);
  cairo_select_font_face(cr, "Noto Sans CJK TC", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 15);
  OffscreenTarget t;
  make_offscreen_target(t, o.width, o.height);
  const CosmosRect rect{0, 0, static_cast<float>(o.width), static_cast<float>(o.height)};
  for (size_t si = 0; si < scenes.size(); ++si) {
    for (size_t k = 0; k < steps.size(); ++k) {
      glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
      glViewport(0, 0, o.width, o.height);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      CosmosGpu gpu;
      paint_cosmos_scaled(gpu, paint_for(prog, scenes[si], o), rect, rect, static_cast<float>(steps[k]) / 100.0f, 0);
      glFinish();
      free_cosmos_gpu(gpu);
      const std::vector<uint8_t> rgba = read_offscreen_rgba(t);
      std::vector<uint8_t> big(rgba.size());
      for (int y = 0; y < ch * zoom; ++y) {
        for (int x = 0; x < cw * zoom; ++x) {
          const size_t from = (static_cast<size_t>(cy + y / zoom) * static_cast<size_t>(o.width) +
                               static_cast<size_t>(cx + x / zoom)) * 4;
          const size_t to = (static_cast<size_t>(y) * static_cast<size_t>(o.width) + static_cast<size_t>(x)) * 4;
          std::copy(rgba.begin() + static_cast<std::ptrdiff_t>(from), rgba.begin() + static_cast<std::ptrdiff_t>(from + 4),
                    big.begin() + static_cast<std::ptrdiff_t>(to));
        }
      }
      const int x = gap + static_cast<int>(k) * (o.width + gap);
      for (int part = 0; part < 2; ++part) {
        const int y = gap + (2 * static_cast<int>(si) + part) * (o.height + label_h + gap);
        blit(surf, part == 0 ? rgba : big, o.width, o.height, x, y + label_h);
        cairo_set_source_rgb(cr, 0.92, 0.90, 0.86);
        cairo_move_to(cr, x + 4, y + 19);
        const std::string label = std::to_string(scenes[si]) + "  " + scene_label(scenes[si]) + "  " +
                                  std::to_string(steps[k]) + " %" + (part == 0 ? "" : "  (3×)");
        cairo_show_text(cr, label.c_str());
      }
      {
        // The enlarged part's outline on the picture.
        const int y = gap + 2 * static_cast<int>(si) * (o.height + label_h + gap) + label_h;
        cairo_set_source_rgba(cr, 1.0, 0.85, 0.3, 0.7);
        cairo_set_line_width(cr, 1.0);
        cairo_rectangle(cr, x + cx + 0.5, y + cy + 0.5, cw - 1, ch - 1);
        cairo_stroke(cr);
      }
    }
  }
  free_offscreen_target(t);
  cairo_destroy(cr);
  const int rc = cairo_surface_write_to_png(surf, out) != CAIRO_STATUS_SUCCESS ? 1 : 0;
  cairo_surface_destroy(surf);
  return rc;
}

// Wall and CPU seconds of one scene's frame, the fastest of three draws: the machine may be busy
// with other work.
struct FrameTime {
  double secs = 1e9;
  double cpu = 1e9;
};
FrameTime time_scene(OffscreenTarget& t, const CosmosProgram& prog, int scene, const Options& o) {
  FrameTime ft;
  for (int i = 0; i < 3; ++i) {
    const double c0 = cpu_seconds();
    ft.secs = std::min(ft.secs, paint_offscreen(t, paint_for(prog, scene, o)));
    ft.cpu = std::min(ft.cpu, cpu_seconds() - c0);
  }
  return ft;
}

// "scene N OUT.png": one scene, timed and written. Returns the exit status.
int run_scene(const CosmosProgram& prog, int scene, const Options& o, const char* out) {
  OffscreenTarget t;
  make_offscreen_target(t, o.width, o.height);
  const FrameTime ft = time_scene(t, prog, scene, o);
  std::printf("scene %d: %.3f s (cpu %.3f s)\n", scene, ft.secs, ft.cpu);
  const int rc = write_single(read_offscreen_rgba(t), o.width, o.height, out) ? 0 : 1;
  free_offscreen_target(t);
  return rc;
}

// "time": seconds per frame of every scene and the slowest.
void run_time(const HeadlessGl& gl, const CosmosProgram& prog, const Options& o) {
  std::printf("renderer: %s, %dx%d\n", gl.renderer.c_str(), o.width, o.height);
  OffscreenTarget t;
  make_offscreen_target(t, o.width, o.height);
  paint_offscreen(t, paint_for(prog, 0, o));  // warm-up
  double worst = 0;
  for (int s = 0; s < COSMOS_SCENE_COUNT; ++s) {
    const FrameTime ft = time_scene(t, prog, s, o);
    worst = ft.secs > worst ? ft.secs : worst;
    std::printf("%2d %-28s %.3f s (cpu %.3f s)\n", s, scene_label(s).c_str(), ft.secs, ft.cpu);
  }
  std::printf("slowest %.3f s\n", worst);
  free_offscreen_target(t);
}

// The built-in program, or the fragment source named by LINGBAN_COSMOS_FRAG.
CosmosProgram load_program() {
  if (const char* frag = std::getenv("LINGBAN_COSMOS_FRAG")) {
    std::ifstream f(frag, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    return build_cosmos_program(cosmos_vertex_source(), strip_line_comments(text));
  }
  return create_cosmos_program();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: %s sheet OUT.png [W H SEED TIME] | scene N OUT.png [W H SEED TIME] | time [W H SEED TIME] | "
                 "steps OUT.png [W H SEED TIME]\n",
                 argv[0]);
    return 2;
  }
  const std::string cmd = argv[1];
  HeadlessGl gl;
  if (!open_headless_gl(gl)) {
    std::fprintf(stderr, "headless GL: %s\n", gl.error.c_str());
    return 1;
  }
  CosmosProgram prog = load_program();
  if (!prog.ready()) {
    std::fprintf(stderr, "%s\n", prog.error.c_str());
    return 1;
  }
  int rc = 0;
  if (cmd == "sheet" && argc >= 3) {
    rc = run_sheet(prog, parse_options(argc, argv, 3), argv[2]);
  } else if (cmd == "steps" && argc >= 3) {
    rc = run_steps(prog, parse_options(argc, argv, 3), argv[2]);
  } else if (cmd == "scene" && argc >= 4) {
    rc = run_scene(prog, std::atoi(argv[2]), parse_options(argc, argv, 4), argv[3]);
  } else if (cmd == "time") {
    Options o = parse_options(argc, argv, 2);
    if (argc <= 2) {
      o.width = 1280;
      o.height = 720;
    }
    run_time(gl, prog, o);
  } else {
    std::fprintf(stderr, "unknown command\n");
    rc = 2;
  }
  destroy_cosmos_program(prog);
  close_headless_gl(gl);
  return rc;
}
