#include "app/run_app.h"

#include "cosmos/gl_functions.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <imgui.h>

#include <algorithm>
#include <cstdio>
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
#include "platform/environment.h"
#include "platform/executable.h"
#include "platform/open_temp_files.h"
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

namespace {

// The window, hidden until the first frame is drawn, with its size limits and icon; null when the
// window system or OpenGL 3.3 failed (the GLFW error callback kept why).
GLFWwindow* open_window() {
  glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
  glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
  glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
  glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_TRUE);
  glfwWindowHint(GLFW_SCALE_TO_MONITOR, GLFW_TRUE);
  // Shown once the first frame is drawn, so the window never shows uninitialised content.
  glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
  // The X11 class the desktop file's StartupWMClass names (ignored elsewhere); without it the
  // class would be the window title, which carries the build date.
  glfwWindowHintString(GLFW_X11_CLASS_NAME, LINGBAN_WM_CLASS);
  glfwWindowHintString(GLFW_X11_INSTANCE_NAME, LINGBAN_WM_CLASS);
  const std::string title = window_title(executable_modified_date());
  return glfwCreateWindow(WINDOW_WIDTH, WINDOW_HEIGHT, title.c_str(), nullptr, nullptr);
}

// Points to pixels: the content scale gives physical pixels per point; where window coordinates
// are already scaled (framebuffer larger than the window), the toolkit works in points and only
// the glyphs are rasterised at the physical size.
struct WindowScale {
  float content = 1;  // physical pixels per point
  float layout = 1;   // toolkit units per point
};

WindowScale window_scale(GLFWwindow* window) {
  float cs_x = 1, cs_y = 1;
  glfwGetWindowContentScale(window, &cs_x, &cs_y);
  WindowScale ws;
  ws.content = cs_x > 0 ? cs_x : 1.0f;
  int win_w = 0, win_h = 0, fb_w = 0, fb_h = 0;
  glfwGetWindowSize(window, &win_w, &win_h);
  glfwGetFramebufferSize(window, &fb_w, &fb_h);
  const float fb_scale = win_w > 0 && fb_w > 0 ? static_cast<float>(fb_w) / static_cast<float>(win_w) : 1.0f;
  ws.layout = std::max(ws.content / fb_scale, 0.25f);
  return ws;
}

// Size limits (the most keeps the framebuffer within what the GL driver takes), icon, GL
// context and vsync.
void prepare_window(GLFWwindow* window, float layout_scale) {
  int win_w = 0, win_h = 0, fb_w = 0, fb_h = 0;
  glfwGetWindowSize(window, &win_w, &win_h);
  glfwGetFramebufferSize(window, &fb_w, &fb_h);
  const float pixels_per_unit = win_w > 0 ? static_cast<float>(fb_w) / static_cast<float>(win_w) : 1.0f;
  const WindowLimits limits = window_size_limits(layout_scale, pixels_per_unit);
  glfwSetWindowSizeLimits(window, limits.least.w, limits.least.h, limits.most.w, limits.most.h);
  {
    IconImage icon = make_window_icon();
    GLFWimage img{icon.width, icon.height, icon.rgba.data()};
    glfwSetWindowIcon(window, 1, &img);
  }
  glfwMakeContextCurrent(window);
  glfwSwapInterval(1);
  record_display_metrics();
}

// The toolkit's context with the program's fonts and style.
void start_toolkit(UiFonts& fonts, const WindowScale& ws) {
  IMGUI_CHECKVERSION();
  UiFonts::install_allocator();
  ImGui::CreateContext();
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;  // the shell sets cursors
  fonts.init(ws.content, ws.layout);
  apply_ui_style(ImGui::GetStyle(), ws.layout);
}

// The application: settings, font, word sources, the cosmos program and the saved configurations.
void start_app(App& app, const StartOptions& opts) {
  app.config_folder = program_folders().config;
  app.config_place =
      app.config_folder == executable_folder() ? ConfigFolderPlace::BesideProgram : ConfigFolderPlace::Elsewhere;
  SettingsFileLoad loaded = read_settings_file(app.config_folder);
  LoadedFont font = load_font(loaded.settings.font);
  // Stamped before reading: a file saved meanwhile is read again when the window regains focus.
  const WordFilesStamp stamp = word_files_stamp(program_folders().data);
  WordLibrary words = load_word_sources(program_folders().data);
  init_app(app, std::move(loaded.settings), opts, std::move(font), std::move(words));
  app.words_stamp = stamp;
  // No usable home folder and an executable folder that cannot be written: nothing will be
  // saved, which the user must hear of now rather than find out later.
  if (const std::string& problem = program_folders().problem; !problem.empty()) {
    app.status = app.status.empty() ? problem : problem + "；" + app.status;
  }
  app.settings_file_unreadable = loaded.unreadable;
  // The cosmos shader program, built once in this context. A failed build leaves the cosmos off
  // for good; the panel shows why, and a screenshot run leaves the text next to the picture.
  adopt_cosmos_program(app, create_cosmos_program(true));
  app.config_names = list_configs(app.config_folder);
}

// One frame. A frame that met characters or text sizes missing from the font atlas (the widgets
// note every text they show) is not shown: the atlas is rebuilt and the frame drawn again, so no
// "?" ever reaches the screen.
void draw_frame(GLFWwindow* window, GlfwShell& shell, UiFonts& fonts, App& app) {
  shell.begin_frame();
  shell.give_keys_to_toolkit_for_frame();
  for (int pass = 0; pass < 3; ++pass) {
    if (fonts.needs_rebuild()) fonts.rebuild();
    ImGui_ImplOpenGL3_NewFrame();
    ImGui_ImplGlfw_NewFrame();
    ImGui::NewFrame();
    update(app);
    ImGui::Render();
    if (!fonts.needs_rebuild()) break;
  }

  // Asked again just before the first drawing call: a resize that landed while the frame was
  // being built reaches the GL driver with that call (the driver reads the window's size itself),
  // and a software driver given a window past its reach crashes. The size query is a round trip
  // to the window system, so the gap left is that between the reply and the call.
  if (shell.hold_oversized_window()) return;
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

// The toolkit's backends and the application from the first frame until the window is closed;
// returns the exit status.
int run_window(GLFWwindow* window, UiFonts& fonts, const StartOptions& opts) {
  GlfwShell shell(window, &fonts);  // before the toolkit's callbacks, which chain to these
  ImGui_ImplGlfw_InitForOpenGL(window, true);
  shell.take_keyboard_from_toolkit();
  ImGui_ImplOpenGL3_Init("#version 330 core");

  App app;
  app.shell = &shell;
  app.ui = &fonts;
  start_app(app, opts);

  while (!glfwWindowShouldClose(window)) {
    if (!shell.wait_for_frame()) continue;
    if (glfwWindowShouldClose(window)) break;
    if (shell.hold_oversized_window()) continue;  // never drawn at a size the GL driver cannot take
    draw_frame(window, shell, fonts, app);
  }
  save_settings_at_exit(app);  // a write that failed, or a change made with a button still held

  if (app.fullscreen) delete_texture(app.fullscreen->texture);
  delete_texture(app.preview.texture);
  delete_texture(app.preview_circle.texture);
  free_cosmos_layer(app.cosmos_layer);
  destroy_cosmos_program(app.cosmos_program);
  ImGui_ImplOpenGL3_Shutdown();
  ImGui_ImplGlfw_Shutdown();
  return app.shot_path && !app.shot_written->load() ? 1 : 0;
}

}  // namespace

int run_app(const StartOptions& opts) {
  install_temp_file_cleanup();  // Ctrl-C or SIGTERM removes the temporary files being written
  // The input method (fcitx, ibus) reaches the window only with the user's character locale.
  use_user_character_locale();
  if (!display_announced()) return fail_without_window(nullptr);

  glfwSetErrorCallback(on_glfw_error);
  if (!glfwInit()) return fail_without_window(g_glfw_error.c_str());
  GLFWwindow* window = open_window();
  if (!window) {
    const std::string err = g_glfw_error;
    glfwTerminate();
    return fail_without_window(err.c_str());
  }
  const WindowScale ws = window_scale(window);
  prepare_window(window, ws.layout);
  // OpenGL past 1.1 comes from the context (Windows' own library exports only 1.1).
  const ErrorText gl_missing = load_gl_functions(glfwGetProcAddress);
  if (!gl_missing.empty()) {
    glfwDestroyWindow(window);
    glfwTerminate();
    return fail_without_window(gl_missing.c_str());
  }

  UiFonts fonts;
  start_toolkit(fonts, ws);
  const int status = run_window(window, fonts, opts);
  ImGui::DestroyContext();
  glfwDestroyWindow(window);
  glfwTerminate();
  return status;
}

}  // namespace lingban
