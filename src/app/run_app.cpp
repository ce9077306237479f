#include "app/run_app.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/app.h"
#include "app/frame.h"
#include "app/gl_util.h"
#include "app/glfw_shell.h"
#include "app/style.h"
#include "app/ui_fonts.h"
#include "cosmos/gl_program.h"
#include "app/window_look.h"
#include "platform/display.h"
#include "platform/executable.h"
#include "platform/program_folder.h"
#include "settings/saved_configs.h"
#include "settings/settings_file.h"

namespace lingban {

namespace {

std::string g_glfw_error;

void on_glfw_error(int, const char* text) {
  if (g_glfw_error.empty() && text) g_glfw_error = text;
}

int fail_without_window(const char* detail) {
  std::fputs(no_window_message(), stderr);
  if (detail && *detail) std::fprintf(stderr, "（%s）\n", detail);
  return 2;
}

// The primary monitor's physical width and pixel width give the screen density of the
// full-screen board.
void record_display_metrics() {
  GLFWmonitor* mon = glfwGetPrimaryMonitor();
  if (!mon) return;
  int mm_w = 0, mm_h = 0;
  glfwGetMonitorPhysicalSize(mon, &mm_w, &mm_h);
  const GLFWvidmode* mode = glfwGetVideoMode(mon);
  set_display_metrics(mm_w, mode ? mode->width : 0);
}

}  // namespace

const char* no_window_message() {
  return "無法開啟視窗：找不到可用的顯示器（DISPLAY 與 WAYLAND_DISPLAY 都沒有設定，或視窗系統、"
         "OpenGL 3.3 無法啟動）。\n"
         "不開視窗也能輸出字盤：請用 --export，例如 lingban --export poster --out 字盤.pdf\n";
}

int run_app(const StartOptions& opts) {
  // The input method (fcitx, ibus) reaches the window only with the user's character locale.
  std::setlocale(LC_CTYPE, "");

  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if ((!x11 || !*x11) && (!wayland || !*wayland)) return fail_without_window(nullptr);

  glfwSetErrorCallback(on_glfw_error);
  if (!glfwInit()) return fail_without_window(g_glfw_error.c_str());

  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  // Shown once the first frame is drawn, so the window never shows uninitialised content.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  const std::string title = window_title(executable_modified_date());
  GLFWwindow* window = glfwCreateWindow(WINDOW_WIDTH, WINDOW_HEIGHT, title.c_str(), nullptr, nullptr);
  if (!window) {
    const std::string err = g_glfw_error;
    glfwTerminate();
    return fail_without_window(err.c_str());
  }
  // Points to pixels: the content scale gives physical pixels per point; where window
  // coordinates are already scaled (framebuffer larger than the window), the toolkit works in
  // points and only the glyphs are rasterised at the physical size.
  float cs_x = 1, cs_y = 1;
  glfwGetWindowContentScale(window, &cs_x, &cs_y);
  const float content_scale = cs_x > 0 ? cs_x : 1.0f;
  int win_w = 0, win_h = 0, fb_w0 = 0, fb_h0 = 0;
  glfwGetWindowSize(window, &win_w, &win_h);
  glfwGetFramebufferSize(window, &fb_w0, &fb_h0);
  const float fb_scale = win_w > 0 && fb_w0 > 0 ? static_cast<float>(fb_w0) / static_cast<float>(win_w) : 1.0f;
  const float scale = std::max(content_scale / fb_scale, 0.25f);
  glfwSetWindowSizeLimits(window, static_cast<int>(WINDOW_MIN_WIDTH * scale), static_cast<int>(WINDOW_MIN_HEIGHT * scale),
                          GLFW_DONT_CARE, GLFW_DONT_CARE);
  {
    IconImage icon = make_window_icon();
    GLFWimage img{icon.width, icon.height, icon.rgba.data()};
    glfwSetWindowIcon(window, 1, &img);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  record_display_metrics();

  // The toolkit.
  IMGUI_CHECKVERSION();
  UiFonts::install_allocator();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the shell sets cursors
  UiFonts fonts;
  fonts.init(content_scale, scale);
  apply_ui_style(ImGui::GetStyle(), scale);
  int status = 0;
  {
  GlfwShell shell(window, &fonts);  // before the toolkit's callbacks, which chain to these
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  ImGui_ImplOpenGL3_Init("#version 330 core");

  // The application.
  App app;
  app.shell = &shell;
  app.ui = &fonts;
  app.config_folder = program_folders().config;
  {
    BoardSettings loaded = load_settings_file(app.config_folder);
    LoadedFont font = load_font(loaded.font);
    WordLibrary words = load_word_sources(program_folders().data);
    init_app(app, std::move(loaded), opts, std::move(font), std::move(words));
    // The cosmos shader program, built once in this context. A failed build leaves the cosmos
    // off for good; the panel shows why, and a screenshot run leaves the text next to the picture.
    adopt_cosmos_program(app, create_cosmos_program(true));
    app.config_names = list_configs(app.config_folder);
    // Texts the first frame shows, so the first atlas already holds them.
    fonts.note(app.status);
    fonts.note(app.face_in_use);
    fonts.note(app.settings.center);
    for (const std::string& c : app.settings.corners) fonts.note(c);
    fonts.note(app.settings.fixed);
    fonts.note(app.settings.font);
    for (const auto& list : app.settings.circles) {
      for (const Circle& c : list) fonts.note(c.text);
    }
    for (const std::string& n : app.config_names) fonts.note(n);
  }

  while (!glfwWindowShouldClose(window)) {
    if (!shell.wait_for_frame()) continue;
    if (glfwWindowShouldClose(window)) break;
    shell.begin_frame();
    // A frame that met characters or text sizes missing from the font atlas is not shown: the
    // atlas is rebuilt and the frame drawn again, so no "?" ever reaches the screen.
    for (int pass = 0; pass < 3; ++pass) {
      if (fonts.needs_rebuild()) fonts.rebuild();
      ImGui_ImplOpenGL3_NewFrame();
      ImGui_ImplGlfw_NewFrame();
      ImGui::NewFrame();
      update(app);
      ImGui::Render();
      if (!fonts.needs_rebuild()) break;
    }

    int fb_w = 0, fb_h = 0;
    glfwGetFramebufferSize(window, &fb_w, &fb_h);
    glViewport(0, 0, fb_w, fb_h);
    glClearColor(20 / 255.0f, 20 / 255.0f, 24 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

    bool written = false;
    if (shell.after_render(app.shot_path, written)) {
      app.shot_written->store(written);
      app.shot_done->store(true);
    }
    glfwSwapBuffers(window);
    if (shell.frames() == 1) glfwShowWindow(window);
    shell.apply_cursor(ImGui::GetMouseCursor());
    if (fonts.needs_rebuild()) shell.request_repaint();
  }

  delete_texture(app.preview.texture);
  delete_texture(app.preview_circle.texture);
  destroy_cosmos_program(app.cosmos_program);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  if (app.shot_path && !app.shot_written->load()) status = 1;
  }
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

}  // namespace lingban
