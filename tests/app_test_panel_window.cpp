// The settings panel in the real window under Xvfb (started here): the panel of each product is
// drawn (pictures kept with LINGBAN_KEEP_SHOTS=<folder>), pressing "換一批字（重新隨機）" with
// xdotool changes the board in the preview, the in-window save dialog keeps "存檔" and "取消" inside
// its card under an error line, a window resized far past what the GL driver takes is shrunk and
// goes on drawing, and the circle page lists one box per circle, in a screenshot run
// and live, where "＋ 新增" adds a box and a circle to the settings file, the lower
// "隨機擺放圓圈" rearranges the circles, and a Chinese character
// typed into a circle's text box reaches the circle, as a key symbol and through fcitx5's pinyin.
//
// The program runs from a copy of the executable in a temporary folder, so its settings file and
// the rest stay there. Pictures of the screen come from the X server itself (libX11, loaded at
// run time), so they show what a user sees.
//
// Index:
//   XScreen            the X server's pictures, pointer and keys (libX11 at run time)
//   PanelWindowTest    starting the program, waiting for a frame that shows what is checked
//   panel              PanelOfEachProductIsDrawn, NewBatchButtonChangesTheBoard
//   save dialog        SaveDialogErrorLineKeepsBothButtonsInTheCard
//   window size        AWindowResizedPastTheDriversReachIsShrunkAndGoesOnDrawing
//   circle page        CirclePageScreenshotShowsABoxPerCircle, CirclePageAddButtonAddsABoxAndACircle,
//                      CirclePageLowerArrangeButtonArrangesTheCircles,
//                      CirclePageTypedChineseReachesTheCircleAndShowsAtOnce,
//                      CirclePagePinyinThroughFcitxReachesTheCircle
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/window_look.h"
#include "raster/image.h"
#include "raster/png_io.h"
#include "settings/board_settings.h"
#include "settings/settings_file.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// This environment without the display variables, plus `extra`, whose entries replace variables
// of the same name (of two entries the program would see the first).
std::vector<std::string> child_env(const std::string& display, std::vector<std::string> extra = {}) {
  if (!display.empty()) extra.push_back("DISPLAY=" + display);
  std::vector<std::string> env;
  for (const std::string& v : test::environment_without_display()) {
    const std::string name = v.substr(0, v.find('=') + 1);
    bool replaced = false;
    for (const std::string& x : extra) replaced = replaced || x.rfind(name, 0) == 0;
    if (!replaced) env.push_back(v);
  }
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

using test::spawn;

int run_to_end(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  const pid_t pid = spawn(argv, env);
  if (pid < 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void stop(pid_t& pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  int status = 0;
  for (int i = 0; i < 100 && waitpid(pid, &status, WNOHANG) == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (waitpid(pid, &status, WNOHANG) == 0) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  pid = -1;
}

// Pictures of the screen straight from the X server.
class XScreen {
 public:
  bool open(const std::string& display) {
    lib_ = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib_) return false;
    open_ = reinterpret_cast<Display* (*)(const char*)>(dlsym(lib_, "XOpenDisplay"));
    close_ = reinterpret_cast<int (*)(Display*)>(dlsym(lib_, "XCloseDisplay"));
    root_ = reinterpret_cast<Window (*)(Display*)>(dlsym(lib_, "XDefaultRootWindow"));
    get_ = reinterpret_cast<XImage* (*)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int)>(
        dlsym(lib_, "XGetImage"));
    keycodes_ = reinterpret_cast<int (*)(Display*, int*, int*)>(dlsym(lib_, "XDisplayKeycodes"));
    get_mapping_ = reinterpret_cast<KeySym* (*)(Display*, KeyCode, int, int*)>(dlsym(lib_, "XGetKeyboardMapping"));
    change_mapping_ =
        reinterpret_cast<int (*)(Display*, int, int, KeySym*, int)>(dlsym(lib_, "XChangeKeyboardMapping"));
    free_ = reinterpret_cast<int (*)(void*)>(dlsym(lib_, "XFree"));
    sync_ = reinterpret_cast<int (*)(Display*, Bool)>(dlsym(lib_, "XSync"));
    if (!open_ || !close_ || !root_ || !get_ || !keycodes_ || !get_mapping_ || !change_mapping_ || !free_ || !sync_) {
      return false;
    }
    dpy_ = open_(display.c_str());
    return dpy_ != nullptr;
  }
  ~XScreen() {
    if (dpy_) close_(dpy_);
    if (lib_) dlclose(lib_);
  }
  // An opaque RGBA picture of a screen rectangle.
  Image grab(int x, int y, unsigned w, unsigned h) {
    Image out;
    XImage* xi = get_(dpy_, root_(dpy_), x, y, w, h, ~0UL, ZPixmap);
    if (!xi) return out;
    out.width = w;
    out.height = h;
    out.pixels.resize(size_t{w} * h * 4);
    for (unsigned yy = 0; yy < h; ++yy) {
      for (unsigned xx = 0; xx < w; ++xx) {
        const unsigned long p = xi->f.get_pixel(xi, static_cast<int>(xx), static_cast<int>(yy));
        uint8_t* d = out.pixel(xx, yy);
        d[0] = static_cast<uint8_t>((p & xi->red_mask) >> __builtin_ctzl(xi->red_mask));
        d[1] = static_cast<uint8_t>((p & xi->green_mask) >> __builtin_ctzl(xi->green_mask));
        d[2] = static_cast<uint8_t>((p & xi->blue_mask) >> __builtin_ctzl(xi->blue_mask));
        d[3] = 255;
      }
    }
    xi->f.destroy_image(xi);
    return out;
  }

  // Puts a key symbol on a key that has none, so typing it needs no passing change of the
  // keyboard map (xdotool's own remapping can be undone before a busy window reads the key).
  bool map_keysym(KeySym sym) {
    int lo = 0, hi = 0, per = 0;
    keycodes_(dpy_, &lo, &hi);
    KeySym* map = get_mapping_(dpy_, static_cast<KeyCode>(lo), hi - lo + 1, &per);
    if (!map) return false;
    int free_code = -1;
    for (int k = hi; k >= lo && free_code < 0; --k) {
      bool empty = true;
      for (int j = 0; j < per; ++j) empty = empty && map[(k - lo) * per + j] == NoSymbol;
      if (empty) free_code = k;
    }
    free_(map);
    if (free_code < 0) return false;
    change_mapping_(dpy_, free_code, 1, &sym, 1);
    sync_(dpy_, False);
    return true;
  }

 private:
  void* lib_ = nullptr;
  Display* dpy_ = nullptr;
  Display* (*open_)(const char*) = nullptr;
  int (*close_)(Display*) = nullptr;
  Window (*root_)(Display*) = nullptr;
  XImage* (*get_)(Display*, Drawable, int, int, unsigned, unsigned, unsigned long, int) = nullptr;
  int (*keycodes_)(Display*, int*, int*) = nullptr;
  KeySym* (*get_mapping_)(Display*, KeyCode, int, int*) = nullptr;
  int (*change_mapping_)(Display*, int, int, KeySym*, int) = nullptr;
  int (*free_)(void*) = nullptr;
  int (*sync_)(Display*, Bool) = nullptr;
};

bool near_colour(const uint8_t* p, int r, int g, int b, int tol = 6) {
  return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

// Share of pixels that differ between two pictures of the same size.
double changed_share(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height || a.pixels.empty()) return 1;
  size_t changed = 0;
  for (size_t i = 0; i < a.pixels.size(); i += 4) {
    if (a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2]) {
      ++changed;
    }
  }
  return static_cast<double>(changed) / static_cast<double>(a.pixels.size() / 4);
}

// Share of white (paper) pixels in a picture.
double white_share(const Image& img) {
  size_t white = 0;
  for (size_t i = 0; i < img.pixels.size(); i += 4) {
    white += img.pixels[i] >= 240 && img.pixels[i + 1] >= 240 && img.pixels[i + 2] >= 240 ? 1 : 0;
  }
  return img.pixels.empty() ? 0 : static_cast<double>(white) / static_cast<double>(img.pixels.size() / 4);
}

// Window size in points (the window opens at 1280 × 860; Xvfb reports 96 dpi, scale 1).
constexpr int WIN_W = 1280, WIN_H = 860, PANEL_W = 370;

class PanelWindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!fs::exists("/usr/bin/Xvfb") || !fs::exists("/usr/bin/xdotool")) return;
    int fds[2];
    if (pipe(fds) != 0) return;
    xvfb_ = spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x900x24", "-nolisten",
                   "tcp"},
                  child_env(""), -1, "/dev/null", fds[1]);
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (xvfb_ < 0 || number.empty()) return;
    display_ = ":" + number;
  }
  static void TearDownTestSuite() { stop(xvfb_); }

  void SetUp() override {
    if (display_.empty()) GTEST_SKIP() << "Xvfb or xdotool is not available";
    tmp_.emplace();
    dir_ = tmp_->path();
    fs::copy_file(LINGBAN_EXE, dir_ / "lingban");
    fs::permissions(dir_ / "lingban", fs::perms::owner_all);
    ASSERT_TRUE(screen_.open(display_));
  }
  void TearDown() override {
    stop(app_);
    tmp_.reset();
  }

  // Starts the window on a settings file with the notice acknowledged and waits for a frame that
  // shows the panel (with "--circle-page", the panel behind the page's backdrop: black at alpha
  // 170). The board, its texture and the font atlas may come later: each test waits for what it
  // checks.
  void start(const BoardSettings& s, const std::vector<std::string>& options = {},
             const std::vector<std::string>& extra_env = {}) {
    stop(app_);
    ASSERT_EQ(save_settings_file(dir_, s), "");
    std::vector<std::string> argv = {(dir_ / "lingban").string()};
    argv.insert(argv.end(), options.begin(), options.end());
    app_ = spawn(argv, child_env(display_, extra_env), -1, (dir_ / "stderr.txt").string());
    ASSERT_GT(app_, 0);
    const bool behind_backdrop = !options.empty() && options[0] == "--circle-page";
    const auto t0 = Clock::now();
    while (Clock::now() - t0 < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      const Image px = screen_.grab(200, 4, 1, 1);
      if (!px.pixels.empty() &&
          (behind_backdrop ? near_colour(px.pixel(0, 0), 13, 13, 15, 2) : near_colour(px.pixel(0, 0), 38, 38, 46, 2))) {
        return;
      }
    }
    FAIL() << "the window did not show its panel";
  }

  void xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {"/usr/bin/xdotool"};
    argv.insert(argv.end(), args.begin(), args.end());
    ASSERT_EQ(run_to_end(argv, child_env(display_)), 0);
  }
  // The toolkit reads the pointer's place when a frame starts, so the press lands where the
  // pointer was moved even when both arrive within one frame.
  void click(int x, int y) {
    xdotool({"mousemove", std::to_string(x), std::to_string(y)});
    xdotool({"click", "1"});
  }
  // Scrolls the panel down until a frame shows the gold output button ("列印" or "開始全螢幕") near
  // its bottom, and returns that picture (the last one when it never does). It scrolls again
  // while the button is not there: scrolling in the first frames, while the panel is still
  // growing, stops short of the bottom it later has.
  Image scroll_to_output_button() {
    const auto shows = [&](const Image& img) { return output_button(img).has_value(); };
    Image img;
    const auto t0 = Clock::now();
    do {
      xdotool({"mousemove", "180", "400"});
      xdotool({"click", "--repeat", "40", "--delay", "15", "5"});
      img = picture_when(shows, std::chrono::seconds(15));
    } while (!shows(img) && Clock::now() - t0 < std::chrono::seconds(90));
    return img;
  }
  // Clicks the button `find` locates in a picture of the window (a point on its fill near its top
  // edge), once a frame shows that button lit under the pointer (buttons move while the first
  // frames fill the font atlas, so a place found in an early picture may no longer be the
  // button's), releasing it once a frame shows it held down. False when no frame within 60
  // seconds shows it lit and then held.
  template <typename Find>
  bool click_button(Find find) {
    const auto t0 = Clock::now();
    while (Clock::now() - t0 < std::chrono::seconds(60)) {
      const std::optional<std::pair<int, int>> at = find(window_picture());
      if (!at) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        continue;
      }
      xdotool({"mousemove", std::to_string(at->first), std::to_string(at->second)});
      const auto shows = [&](const Image& img, int r, int g, int b) {
        int n = 0;
        for (int y = at->second - 2; y <= at->second + 2; ++y) {
          for (int x = at->first - 7; x <= at->first + 7; ++x) {
            n += near_colour(img.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), r, g, b, 2) ? 1 : 0;
          }
        }
        return n >= 10;
      };
      const auto lit = [&](const Image& img) { return shows(img, 64, 64, 76); };     // hovered
      const auto held = [&](const Image& img) { return shows(img, 106, 82, 38); };  // pressed
      if (lit(picture_when(lit, std::chrono::seconds(5)))) {
        // The button lets go only once a frame showed it held down.
        xdotool({"mousedown", "1"});
        const bool pressed = held(picture_when(held, std::chrono::seconds(10)));
        xdotool({"mouseup", "1"});
        // The pointer stays until a frame has taken the release: the toolkit reads the buttons and
        // the pointer once a frame, so a release and a move away in one frame release the button
        // off it, and the press is lost.
        if (pressed) {
          picture_when([&](const Image& img) { return !held(img); }, std::chrono::seconds(30));
          return true;
        }
      }
    }
    return false;
  }
  // The big gold output button near the bottom of the panel.
  std::optional<int> output_button(const Image& win) { return find_button_from_bottom(win, 30, 216, 168, 76, 30); }

  Image window_picture() { return screen_.grab(0, 0, WIN_W, WIN_H); }

  // The window's picture as soon as it shows what `shows` looks for, at most 60 seconds; the last
  // picture taken when it never does (the caller's check then fails on it). A loaded machine may
  // take several frames to act on clicks and scrolls, so checks wait for what they check.
  template <typename Shows>
  Image picture_when(Shows shows, std::chrono::seconds at_most = std::chrono::seconds(60)) {
    Image img = window_picture();
    const auto t0 = Clock::now();
    while (!shows(img) && Clock::now() - t0 < at_most) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      img = window_picture();
    }
    return img;
  }
  Image preview_picture() { return screen_.grab(PANEL_W + 20, 20, WIN_W - PANEL_W - 40, WIN_H - 80); }
  // The preview as soon as it shows what `shows` looks for, at most 60 seconds; else the last one.
  template <typename Shows>
  Image preview_when(Shows shows) {
    Image img = preview_picture();
    const auto t0 = Clock::now();
    while (!shows(img) && Clock::now() - t0 < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      img = preview_picture();
    }
    return img;
  }

  void keep(const Image& img, const std::string& name) {
    const char* folder = std::getenv("LINGBAN_KEEP_SHOTS");
    if (!folder || !*folder) return;
    fs::create_directories(folder);
    EXPECT_EQ(write_png((fs::path(folder) / name).string(), img), "");
  }

  // The vertical middle of the first run of at least `min_h` rows of a colour in the panel column
  // x, searching upward from the bottom of the panel; nothing when there is none.
  std::optional<int> find_button_from_bottom(const Image& win, int x, int r, int g, int b, int min_h,
                                             int below = WIN_H - 24) {
    int run = 0;
    for (int y = below; y >= 0; --y) {
      if (near_colour(win.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), r, g, b, 3)) {
        ++run;
      } else {
        if (run >= min_h) return y + 1 + run / 2;
        run = 0;
      }
    }
    return std::nullopt;
  }

  static inline std::string display_;
  static inline pid_t xvfb_ = -1;
  std::optional<test::TempDir> tmp_;
  fs::path dir_;
  pid_t app_ = -1;
  XScreen screen_;
};

TEST_F(PanelWindowTest, PanelOfEachProductIsDrawn) {
  struct Case {
    const char* name;
    LayoutMode mode;
    bool cosmos, halo;
  };
  const Case cases[] = {{"poster", LayoutMode::Poster, false, false},
                        {"single", LayoutMode::Single, false, false},
                        {"screen", LayoutMode::Screen, true, true}};
  for (const Case& c : cases) {
    BoardSettings s(11);
    s.notice_seen = true;
    s.mode = c.mode;
    s.cosmos_on = c.cosmos;
    s.halo = c.halo ? 1 : 0;
    // The halo controls show, but at intensity 0 no halo is drawn: a live halo never lets the
    // picture settle.
    s.halo_amt = 0;
    s.outer_on = true;
    start(s);
    // The panel is there: its fill, and the gold heading in its top rows.
    const auto heading = [](const Image& img) {
      bool gold = false;
      for (uint32_t y = 8; y < 45 && !gold; ++y) {
        for (uint32_t x = 12; x < 120 && !gold; ++x) gold = near_colour(img.pixel(x, y), 216, 168, 76, 40);
      }
      return gold;
    };
    const Image top =
        picture_when([&](const Image& img) { return near_colour(img.pixel(3, 400), 38, 38, 46, 2) && heading(img); });
    keep(top, std::string("panel_") + c.name + "_top.png");
    EXPECT_TRUE(near_colour(top.pixel(3, 400), 38, 38, 46, 2)) << c.name;
    EXPECT_TRUE(heading(top)) << c.name;
    const Image bottom = scroll_to_output_button();
    keep(bottom, std::string("panel_") + c.name + "_bottom.png");
    // The big gold output button ("列印" or "開始全螢幕") is near the bottom.
    EXPECT_TRUE(output_button(bottom).has_value()) << c.name;
  }
}

TEST_F(PanelWindowTest, NewBatchButtonChangesTheBoard) {
  BoardSettings s(12);
  s.notice_seen = true;
  s.mode = LayoutMode::Single;
  start(s);
  // The board is drawn: white paper fills a good part of the preview.
  const Image before = preview_when([](const Image& img) { return white_share(img) > 0.15; });
  ASSERT_GT(white_share(before), 0.15) << "no board in the preview";
  const Image win = scroll_to_output_button();
  keep(win, "new_batch_before.png");
  // From the bottom: the gold "列印" button, then, above it, the 30-point "換一批字（重新隨機）".
  const std::optional<int> print_y = output_button(win);
  ASSERT_TRUE(print_y.has_value());
  const std::optional<int> batch_y = find_button_from_bottom(win, 30, 52, 52, 62, 24, *print_y - 20);
  ASSERT_TRUE(batch_y.has_value());
  ASSERT_LT(*print_y - *batch_y, 60);  // the neighbour right above, not some other button

  ASSERT_TRUE(click_button([&](const Image& img) -> std::optional<std::pair<int, int>> {
    const std::optional<int> print = output_button(img);
    if (!print) return std::nullopt;
    const std::optional<int> batch = find_button_from_bottom(img, 30, 52, 52, 62, 24, *print - 20);
    if (!batch || *print - *batch >= 60) return std::nullopt;
    return std::make_pair(30, *batch);
  }));
  xdotool({"mousemove", "900", "5"});  // away from the panel: no hover highlight in the pictures
  // Another batch of characters: a good part of the page looks different.
  const Image after = preview_when([&](const Image& img) { return changed_share(before, img) > 0.02; });
  keep(after, "new_batch_after_preview.png");
  keep(before, "new_batch_before_preview.png");
  EXPECT_GT(changed_share(before, after), 0.02);

  // Without a click nothing changes by itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  EXPECT_EQ(changed_share(after, preview_picture()), 0.0);
}

// ---- Save dialog ---------------------------------------------------------------------------------

// The first row (from `from_y` down) with at least `min_count` pixels of a colour between x0 and
// x1; nothing when there is none.
std::optional<int> first_row_with(const Image& img, int from_y, int x0, int x1, int r, int g, int b, int tol,
                                  int min_count) {
  for (int y = from_y; y < static_cast<int>(img.height); ++y) {
    int n = 0;
    for (int x = x0; x < x1; ++x) {
      n += near_colour(img.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y)), r, g, b, tol) ? 1 : 0;
    }
    if (n >= min_count) return y;
  }
  return std::nullopt;
}

TEST_F(PanelWindowTest, SaveDialogErrorLineKeepsBothButtonsInTheCard) {
  BoardSettings s(13);
  s.notice_seen = true;
  s.mode = LayoutMode::Poster;
  // No zenity or kdialog on the search path: the in-window dialog opens, in the home folder.
  fs::create_directories(dir_ / "bin");
  fs::create_directories(dir_ / "home");
  start(s, {}, {"PATH=" + (dir_ / "bin").string(), "HOME=" + (dir_ / "home").string()});
  const Image panel = scroll_to_output_button();
  // "存成 PDF…" is the first plain button under the gold "列印".
  const std::optional<int> print_y = output_button(panel);
  ASSERT_TRUE(print_y.has_value());
  const std::optional<int> pdf_y = find_button_from_bottom(panel, 16, 52, 52, 62, 16, *print_y + 60);
  ASSERT_TRUE(pdf_y.has_value());
  ASSERT_GT(*pdf_y, *print_y);
  ASSERT_TRUE(click_button([&](const Image& img) -> std::optional<std::pair<int, int>> {
    const std::optional<int> print = output_button(img);
    if (!print) return std::nullopt;
    const std::optional<int> pdf = find_button_from_bottom(img, 16, 52, 52, 62, 16, *print + 60);
    if (!pdf || *pdf <= *print) return std::nullopt;
    return std::make_pair(40, *pdf);
  }));
  // Type only once a frame shows the dialog's card: keys sent before it opens go to the panel.
  // The frame that first draws the card gives its file name box the keyboard, and keys and typed
  // characters reach the box in the order they were sent, however many arrive within one frame.
  const Image card =
      picture_when([](const Image& img) { return first_row_with(img, 100, 600, 680, 106, 82, 38, 24, 40).has_value(); });
  ASSERT_TRUE(first_row_with(card, 100, 600, 680, 106, 82, 38, 24, 40).has_value()) << "the dialog never opened";
  xdotool({"key", "ctrl+a", "BackSpace"});
  xdotool({"type", "--delay", "30", "nofolder/board"});
  xdotool({"key", "Return"});
  xdotool({"mousemove", "1200", "5"});
  const Image shot =
      picture_when([](const Image& img) { return first_row_with(img, 200, 330, 950, 224, 96, 96, 30, 8).has_value(); });
  keep(shot, "save_dialog_error.png");

  // The card spans x 320..960 (640 points, centred). Top to bottom inside it: the red error line
  // ("找不到資料夾「…/nofolder」"), the gold "存檔" with the plain "取消" beside it, then the card's
  // outline, all inside the window.
  const std::optional<int> error_y = first_row_with(shot, 200, 330, 950, 224, 96, 96, 30, 8);
  ASSERT_TRUE(error_y.has_value()) << "no error line";
  const std::optional<int> save_y = first_row_with(shot, *error_y, 330, 440, 216, 168, 76, 4, 40);
  ASSERT_TRUE(save_y.has_value()) << "no 存檔 button under the error line";
  EXPECT_LT(*save_y - *error_y, 60);
  const int button_mid = *save_y + 10;
  int cancel = 0;
  for (int x = 430; x < 520; ++x) {
    cancel += near_colour(shot.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(button_mid)), 52, 52, 62, 8);
  }
  EXPECT_GT(cancel, 15) << "no 取消 button beside 存檔";
  const std::optional<int> outline = first_row_with(shot, *save_y, 600, 680, 106, 82, 38, 24, 40);
  ASSERT_TRUE(outline.has_value()) << "no card outline under the buttons";
  EXPECT_GT(*outline, button_mid + 8);
  EXPECT_LT(*outline, WIN_H);
}

// ---- Circle page ------------------------------------------------------------------------------

// The circle page's card: the window less 40 on each axis, centred, inner margin 14; the list
// column starts at its inner left edge.
constexpr int LIST_LEFT = 20 + 14;
constexpr int LIST_RIGHT = LIST_LEFT + 420;

// The circle boxes of the list column: runs of at least 40 rows of a box fill (rgb(38, 38, 46), or
// rgb(52, 52, 62) for the circle selected for placing) just inside the column's left edge.
int count_circle_boxes(const Image& win) {
  int boxes = 0, run = 0;
  for (uint32_t y = 40; y + 30 < win.height; ++y) {
    const uint8_t* p = win.pixel(LIST_LEFT + 2, y);
    if (near_colour(p, 38, 38, 46, 2) || near_colour(p, 52, 52, 62, 2)) {
      ++run;
    } else {
      if (run >= 40) ++boxes;
      run = 0;
    }
  }
  return boxes;
}

// The first button of the list column from the top ("＋ 新增" in the first row): the middle of
// the first run of at least 20 button-filled pixels in a row.
std::optional<std::pair<int, int>> first_list_button(const Image& win) {
  for (uint32_t y = 40; y < 300; ++y) {
    int run = 0;
    for (uint32_t x = LIST_LEFT; x < LIST_RIGHT; ++x) {
      if (near_colour(win.pixel(x, y), 52, 52, 62, 2)) {
        ++run;
      } else {
        if (run >= 20) return std::make_pair(static_cast<int>(x) - run / 2, static_cast<int>(y) + 6);
        run = 0;
      }
    }
  }
  return std::nullopt;
}

// The first circle's text box (96 points wide, the field fill rgb(52, 52, 62)): the middle of the
// first run of 90..100 field-filled pixels in a row that starts near the column's left edge.
std::optional<std::pair<int, int>> first_text_box(const Image& win) {
  for (uint32_t y = 40; y < 400; ++y) {
    int run = 0;
    for (uint32_t x = LIST_LEFT; x < LIST_LEFT + 200; ++x) {
      if (near_colour(win.pixel(x, y), 52, 52, 62, 2)) {
        ++run;
      } else {
        const int start = static_cast<int>(x) - run;
        if (run >= 90 && run <= 100 && start < LIST_LEFT + 40) {
          return std::make_pair(start + run / 2, static_cast<int>(y) + 6);
        }
        run = 0;
      }
    }
  }
  return std::nullopt;
}

BoardSettings three_circles() {
  BoardSettings s(13);
  s.notice_seen = true;
  s.mode = LayoutMode::Single;
  s.single_grid = false;
  s.circles[1] = {Circle{0.15f, 0.15f, 30, "是"}, Circle{0.85f, 0.15f, 30, "否"}, Circle{0.5f, 0.88f, 24, "吉"}};
  return s;
}

// The closing row's buttons under the last circle box ("＋ 新增圓圈", then "隨機擺放圓圈"): the
// middle of the second run of at least 20 button-filled pixels in the first row below the boxes
// that has two; nothing when there is none.
std::optional<std::pair<int, int>> closing_row_arrange_button(const Image& win) {
  uint32_t below_boxes = 0;
  int run = 0;
  for (uint32_t y = 40; y + 30 < win.height; ++y) {
    const uint8_t* p = win.pixel(LIST_LEFT + 2, y);
    if (near_colour(p, 38, 38, 46, 2) || near_colour(p, 52, 52, 62, 2)) {
      ++run;
    } else {
      if (run >= 40) below_boxes = y;
      run = 0;
    }
  }
  if (below_boxes == 0) return std::nullopt;
  for (uint32_t y = below_boxes; y < below_boxes + 80 && y < win.height; ++y) {
    std::vector<std::pair<int, int>> runs;  // start and length
    int length = 0;
    for (uint32_t x = LIST_LEFT; x < LIST_RIGHT; ++x) {
      if (near_colour(win.pixel(x, y), 52, 52, 62, 2)) {
        ++length;
      } else {
        if (length >= 20) runs.emplace_back(static_cast<int>(x) - length, length);
        length = 0;
      }
    }
    if (runs.size() >= 2) return std::make_pair(runs[1].first + runs[1].second / 2, static_cast<int>(y) + 6);
  }
  return std::nullopt;
}

// ---- Window size ----------------------------------------------------------------------------------

// The window's size as xdotool reports it ("Geometry: 1280x860"); nothing when it is not found.
std::optional<std::pair<int, int>> window_geometry(const std::string& display) {
  test::RunOptions options;
  options.err = test::RunOptions::Stderr::Discard;
  options.env = {{"DISPLAY", display}};
  const std::string out =
      test::run_program("/usr/bin/xdotool", {"search", "--onlyvisible", "--name", "雲箋靈板", "getwindowgeometry", "%@"},
                        options)
          .out;
  int w = 0, h = 0;
  const size_t at = out.find("Geometry: ");
  if (at == std::string::npos || std::sscanf(out.c_str() + at, "Geometry: %dx%d", &w, &h) != 2) return std::nullopt;
  return std::make_pair(w, h);
}

// A resize to 32 767 × 32 767 sent straight to the window (no window manager here enforces the
// size limits) used to crash the software GL driver on the next swap. The window is shrunk to
// WINDOW_MAX_PIXELS (8 192) a side before it is drawn, and goes on drawing: the panel reaches below the former
// window's bottom edge (860) on the screen.
TEST_F(PanelWindowTest, AWindowResizedPastTheDriversReachIsShrunkAndGoesOnDrawing) {
  BoardSettings s(5);
  s.notice_seen = true;
  start(s);
  constexpr int X = 4, Y = 885;  // in the panel's left margin, below the window until it grows
  ASSERT_FALSE(near_colour(screen_.grab(X, Y, 1, 1).pixel(0, 0), 38, 38, 46, 2));
  xdotool({"search", "--onlyvisible", "--name", "雲箋靈板", "windowsize", "%@", "32767", "32767"});
  bool drawn = false;
  int status = 0;
  const auto t0 = Clock::now();
  while (!drawn && Clock::now() - t0 < std::chrono::seconds(120)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(waitpid(app_, &status, WNOHANG), 0)
        << "the program ended: signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ", status "
        << (WIFEXITED(status) ? WEXITSTATUS(status) : -1) << ", its standard error:\n"
        << test::read_file(dir_ / "stderr.txt");
    const Image px = screen_.grab(X, Y, 1, 1);
    drawn = !px.pixels.empty() && near_colour(px.pixel(0, 0), 38, 38, 46, 2);
  }
  ASSERT_TRUE(drawn) << "no frame was drawn at the larger size";
  const auto size = window_geometry(display_);
  ASSERT_TRUE(size.has_value());
  EXPECT_LE(size->first, WINDOW_MAX_PIXELS);
  EXPECT_LE(size->second, WINDOW_MAX_PIXELS);
  EXPECT_GT(size->second, 860);
  EXPECT_EQ(waitpid(app_, &status, WNOHANG), 0) << "still running";
}

TEST_F(PanelWindowTest, CirclePageScreenshotShowsABoxPerCircle) {
  ASSERT_EQ(save_settings_file(dir_, three_circles()), "");
  const fs::path shot = dir_ / "circles.png";
  ASSERT_EQ(run_to_end({(dir_ / "lingban").string(), "--circle-page", "--shot", shot.string()}, child_env(display_)),
            0);
  Image img;
  ASSERT_EQ(read_png(shot.string(), img), "");
  ASSERT_GT(img.width, 0u);
  keep(img, "circle_page_shot.png");
  EXPECT_EQ(count_circle_boxes(img), 3);
}

TEST_F(PanelWindowTest, CirclePageAddButtonAddsABoxAndACircle) {
  start(three_circles(), {"--circle-page"});
  const Image before = picture_when([](const Image& img) { return count_circle_boxes(img) == 3; });
  keep(before, "circle_page_before.png");
  EXPECT_EQ(count_circle_boxes(before), 3);
  ASSERT_TRUE(first_list_button(before).has_value());
  ASSERT_TRUE(click_button([](const Image& img) { return first_list_button(img); }));
  xdotool({"mousemove", "1200", "5"});  // away from the list: no hover highlight or tooltip
  const Image after = picture_when([](const Image& img) { return count_circle_boxes(img) == 4; });
  keep(after, "circle_page_after.png");
  EXPECT_EQ(count_circle_boxes(after), 4);
  // Autosave writes the new circle once the button is up.
  BoardSettings saved;
  const auto t0 = Clock::now();
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    saved = load_settings_file(dir_);
  } while (saved.circles[1].size() != 4 && Clock::now() - t0 < std::chrono::seconds(60));
  ASSERT_EQ(saved.circles[1].size(), 4u);
  EXPECT_EQ(saved.circles[1][3].text, "問");
  EXPECT_NEAR(saved.circles[1][3].x, 0.6f, 1e-5);
  EXPECT_NEAR(saved.circles[1][3].y, 0.88f, 1e-5);
  EXPECT_EQ(saved.circles[1][3].d, 24);
}

// "隨機擺放圓圈" shows in the first row and again under the boxes; a press on the lower one
// rearranges the circles as well (sizes and texts kept) and the arrangement is saved.
TEST_F(PanelWindowTest, CirclePageLowerArrangeButtonArrangesTheCircles) {
  const BoardSettings s = three_circles();
  start(s, {"--circle-page"});
  const Image page = picture_when([](const Image& img) {
    return count_circle_boxes(img) == 3 && closing_row_arrange_button(img).has_value();
  });
  keep(page, "circle_page_lower_arrange.png");
  ASSERT_TRUE(closing_row_arrange_button(page).has_value());
  ASSERT_TRUE(click_button([](const Image& img) { return closing_row_arrange_button(img); }));
  xdotool({"mousemove", "1200", "5"});
  const auto moved = [&](const BoardSettings& saved) {
    if (saved.circles[1].size() != 3) return false;
    for (size_t i = 0; i < 3; ++i) {
      if (saved.circles[1][i].x != s.circles[1][i].x || saved.circles[1][i].y != s.circles[1][i].y) return true;
    }
    return false;
  };
  BoardSettings saved;
  const auto t0 = Clock::now();
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    saved = load_settings_file(dir_);
  } while (!moved(saved) && Clock::now() - t0 < std::chrono::seconds(60));
  ASSERT_TRUE(moved(saved)) << "the circles stayed where they were";
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(saved.circles[1][i].d, s.circles[1][i].d);
    EXPECT_EQ(saved.circles[1][i].text, s.circles[1][i].text);
  }
}

TEST_F(PanelWindowTest, CirclePageTypedChineseReachesTheCircleAndShowsAtOnce) {
  // Characters beyond ASCII come through the X input method only in a UTF-8 character locale.
  start(three_circles(), {"--circle-page"}, {"LC_CTYPE=C.UTF-8"});
  const auto box = first_text_box(picture_when([](const Image& img) { return first_text_box(img).has_value(); }));
  ASSERT_TRUE(box.has_value());
  click(box->first, box->second);
  xdotool({"key", "End"});
  ASSERT_TRUE(screen_.map_keysym(0x10051F6));  // 凶, U+51F6
  xdotool({"key", "U51F6"});
  // A character beyond U+FFFF is one character too: 𨋢, U+282E2.
  ASSERT_TRUE(screen_.map_keysym(0x10282E2));
  xdotool({"key", "U282E2"});
  xdotool({"mousemove", "1200", "5"});
  BoardSettings saved;
  const auto t0 = Clock::now();
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    saved = load_settings_file(dir_);
  } while (saved.circles[1][0].text != "是凶𨋢" && Clock::now() - t0 < std::chrono::seconds(60));
  keep(window_picture(), "circle_page_typed.png");
  EXPECT_EQ(saved.circles[1][0].text, "是凶𨋢");
  EXPECT_EQ(saved.circles[1].size(), 3u);
}

// Pinyin typed through the fcitx5 input method (its X input method server, started here on the
// test's display, without a session bus) reaches a circle's text box: "ni" and the space bar
// commit 你. Skipped when fcitx5 with its pinyin engine is not installed.
TEST_F(PanelWindowTest, CirclePagePinyinThroughFcitxReachesTheCircle) {
  if (!fs::exists("/usr/bin/fcitx5") || !fs::exists("/usr/lib/x86_64-linux-gnu/fcitx5/libpinyin.so")) {
    GTEST_SKIP() << "fcitx5 with pinyin is not installed";
  }
  // fcitx5's own profile: the keyboard first (input method off), pinyin second (on after Ctrl+Space).
  const fs::path home = dir_ / "home";
  fs::create_directories(home / ".config" / "fcitx5");
  std::ofstream(home / ".config" / "fcitx5" / "profile")
      << "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
         "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
         "[GroupOrder]\n0=Default\n";
  const std::vector<std::string> im_env = {"HOME=" + home.string(), "LC_CTYPE=C.UTF-8", "XMODIFIERS=@im=fcitx",
                                           "DBUS_SESSION_BUS_ADDRESS=disabled:"};
  const fs::path log = dir_ / "fcitx5.log";
  pid_t fcitx = spawn({"/usr/bin/fcitx5", "--disable=all", "--enable=xcb,xim,keyboard,punctuation,pinyin"},
                      child_env(display_, im_env), -1, log.string());
  ASSERT_GT(fcitx, 0);
  struct Ender {
    pid_t& pid;
    ~Ender() { stop(pid); }
  } ender{fcitx};
  const auto t0 = Clock::now();
  while (test::read_file(log).find("Loaded addon pinyin") == std::string::npos &&
         Clock::now() - t0 < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  ASSERT_NE(test::read_file(log).find("Loaded addon xim"), std::string::npos) << test::read_file(log);

  start(three_circles(), {"--circle-page"}, im_env);
  const auto box = first_text_box(picture_when([](const Image& img) { return first_text_box(img).has_value(); }));
  ASSERT_TRUE(box.has_value());
  click(box->first, box->second);
  xdotool({"key", "End"});
  // The window hands each key to the input method in the order it came.
  xdotool({"key", "ctrl+space"});
  xdotool({"type", "--delay", "80", "ni"});
  xdotool({"key", "space"});
  xdotool({"mousemove", "1200", "5"});
  BoardSettings saved;
  const auto t1 = Clock::now();
  do {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    saved = load_settings_file(dir_);
  } while (saved.circles[1][0].text != "是你" && Clock::now() - t1 < std::chrono::seconds(60));
  keep(window_picture(), "circle_page_pinyin.png");
  EXPECT_EQ(saved.circles[1][0].text, "是你");
}

}  // namespace
}  // namespace lingban
