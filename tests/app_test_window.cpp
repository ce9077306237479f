// The real window under Xvfb (started here) with Mesa's software OpenGL: screenshot runs of the
// three products, of cosmos scenes behind the full-screen product and of the centre halo, the
// start without a display, and an idle window that draws nothing.
//
// The program runs from a copy of the executable in a temporary folder, so its program folder
// (settings file and the rest) is that folder and nothing lands in the build tree.
//
// Index:
//   helpers          running the program under Xvfb, pixel counts of a screenshot
//   products         ScreenshotRunsShowTheBoardOfEachProduct
//   cosmos           ForcedCosmosScenesShowBehindTheScreenBoard
//   halo             TheHaloShinesAroundTheCentreCircleOnly
//   failures         AShotThatCannotBeWrittenFails, WithoutADisplayItSaysSoAndPointsToExport
//   screen size      AHugeSavedScreenSizeStartsAtTheCap
//   drag             ADragReleasedOutsideTheWindowMovesTheCircleToTheEdge
//   idle             AnIdleWindowUsesNoProcessor
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "raster/image.h"
#include "raster/png_io.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct ChildResult {
  int status = -1;  // exit status, or -1 when killed at the deadline
  double seconds = 0;
  std::string err;  // standard error
  long max_rss_kb = 0;  // the child's peak resident memory
};

// The environment without the display variables, plus the given entries.
std::vector<std::string> child_env(const std::vector<std::string>& extra) {
  return test::environment_without_display(extra);
}

pid_t spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& err_file) {
  return test::spawn(argv, env, -1, err_file.string());
}

ChildResult run(const std::vector<std::string>& argv, const std::vector<std::string>& env, double deadline_s) {
  ChildResult r;
  const fs::path err = fs::temp_directory_path() / ("lingban_app_err_" + std::to_string(::getpid()));
  const auto t0 = Clock::now();
  const pid_t pid = spawn(argv, env, err);
  if (pid < 0) return r;
  int status = 0;
  for (;;) {
    struct rusage usage {};
    const pid_t w = wait4(pid, &status, WNOHANG, &usage);
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (w == pid) {
      r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      r.max_rss_kb = usage.ru_maxrss;
      break;
    }
    if (r.seconds > deadline_s) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  r.err = test::read_file(err);
  fs::remove(err);
  return r;
}

class WindowTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Xvfb picks a display number nobody uses and writes it to the pipe, so test programs run
    // side by side never share (and tear down) one server.
    // The program runs from a copy in a folder of its own; the screen's frame buffer is a file
    // there too (what the drag test looks at).
    tmp_.emplace();
    folder_ = tmp_->path();
    fs::create_directories(folder_ / "fb");
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    xvfb_ = test::spawn({"/usr/bin/Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1920x1080x24",
                         "-nolisten", "tcp", "-fbdir", (folder_ / "fb").string()},
                        child_env({}), -1, "/dev/null", fds[1]);
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n') number += ch;
    close(fds[0]);
    ASSERT_GT(xvfb_, 0) << "Xvfb could not be started";
    ASSERT_FALSE(number.empty()) << "Xvfb named no display";
    display_ = std::stoi(number);
    const fs::path socket = "/tmp/.X11-unix/X" + std::to_string(display_);
    const auto t0 = Clock::now();
    while (!fs::exists(socket) && Clock::now() - t0 < std::chrono::seconds(15)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(fs::exists(socket)) << "Xvfb did not come up";

    exe_ = folder_ / "lingban";
    fs::copy_file(LINGBAN_EXE, exe_);
  }

  static void TearDownTestSuite() {
    if (xvfb_ > 0) {
      kill(xvfb_, SIGTERM);
      int st = 0;
      waitpid(xvfb_, &st, 0);
      xvfb_ = -1;
    }
    tmp_.reset();
  }

  static std::vector<std::string> display_env() { return child_env({"DISPLAY=:" + std::to_string(display_)}); }

  // The screen as it shows now (the tail of Xvfb's XWD frame-buffer file, 32-bit pixels in the
  // machine's byte order: blue, green, red, unused), as an RGBA picture; empty when unreadable.
  static Image screen() {
    constexpr uint32_t W = 1920, H = 1080;
    const std::string all = test::read_file(folder_ / "fb" / "Xvfb_screen0");
    Image img;
    const size_t n = size_t{W} * H * 4;
    if (all.size() < n) return img;
    img.width = W;
    img.height = H;
    img.pixels.resize(n);
    const char* px = all.data() + (all.size() - n);
    for (size_t i = 0; i < n; i += 4) {
      img.pixels[i] = static_cast<uint8_t>(px[i + 2]);
      img.pixels[i + 1] = static_cast<uint8_t>(px[i + 1]);
      img.pixels[i + 2] = static_cast<uint8_t>(px[i]);
      img.pixels[i + 3] = 255;
    }
    return img;
  }
  // The screen as soon as it shows what `shows` looks for, at most 60 seconds; else the last look.
  template <typename Shows>
  static Image screen_when(Shows shows) {
    Image img = screen();
    const auto t0 = Clock::now();
    while (!shows(img) && Clock::now() - t0 < std::chrono::seconds(60)) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      img = screen();
    }
    return img;
  }

  static inline int display_ = 0;
  static inline pid_t xvfb_ = -1;
  static inline std::optional<test::TempDir> tmp_;
  static inline fs::path folder_;
  static inline fs::path exe_;
};

// A screenshot run that has not ended by then is stopped and fails. Generous: the machine may be
// busy with other work (a screenshot run alone takes a few seconds).
constexpr double SHOT_DEADLINE_S = 120;

struct PixelCounts {
  double white = 0, dark = 0, black = 0, warm = 0, gold_panel = 0;
};

// Fractions of kinds of pixels in the preview pane (right of the 370-point panel, inside the
// 16-point margin, above the status bar), and gold pixels in the panel's heading.
PixelCounts count_pixels(const Image& img) {
  PixelCounts c;
  uint64_t n = 0;
  for (uint32_t y = 16; y + 40 < img.height; ++y) {
    for (uint32_t x = 386; x + 16 < img.width; ++x) {
      const uint8_t* p = img.pixel(x, y);
      ++n;
      if (p[0] >= 240 && p[1] >= 240 && p[2] >= 240) c.white += 1;
      if (p[0] < 90 && p[1] < 90 && p[2] < 90 && !(p[0] == 28 && p[1] == 28 && p[2] == 34)) c.dark += 1;
      if (p[0] < 8 && p[1] < 8 && p[2] < 8) c.black += 1;
      if (p[0] >= 150 && p[0] > p[2] + 40) c.warm += 1;
    }
  }
  c.white /= static_cast<double>(n);
  c.dark /= static_cast<double>(n);
  c.black /= static_cast<double>(n);
  c.warm /= static_cast<double>(n);
  for (uint32_t y = 0; y < 60 && y < img.height; ++y) {
    for (uint32_t x = 0; x < 360 && x < img.width; ++x) {
      const uint8_t* p = img.pixel(x, y);
      if (p[0] > 170 && p[1] > 120 && p[1] < 200 && p[2] < 120) c.gold_panel += 1;
    }
  }
  return c;
}

TEST_F(WindowTest, ScreenshotRunsShowTheBoardOfEachProduct) {
  struct Case {
    const char* mode;
    bool paper;
  };
  for (const Case& k : {Case{"poster", true}, Case{"single", true}, Case{"screen", false}}) {
    SCOPED_TRACE(k.mode);
    const fs::path shot = folder_ / (std::string("shot_") + k.mode + ".png");
    const ChildResult r =
        run({exe_.string(), "--shot", shot.string(), "--mode", k.mode}, display_env(), SHOT_DEADLINE_S);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_LT(r.seconds, SHOT_DEADLINE_S) << "the run ends by itself";
    Image img;
    ASSERT_EQ(read_png(shot.string(), img), "");
    EXPECT_EQ(img.width, 1280u);
    EXPECT_EQ(img.height, 860u);
    const PixelCounts c = count_pixels(img);
    if (k.paper) {
      EXPECT_GT(c.white, 0.15) << "white paper in the preview";
      EXPECT_GT(c.dark, 0.01) << "ink of the characters";
    } else {
      EXPECT_GT(c.black, 0.15) << "the black theme's background";
      EXPECT_GT(c.warm, 0.005) << "gold characters";
    }
    EXPECT_GT(c.gold_panel, 30) << "the gold heading of the panel";
    std::printf("[ shot %-6s ] %.2f s, white %.3f dark %.3f black %.3f gold %.3f\n", k.mode, r.seconds, c.white,
                c.dark, c.black, c.warm);
  }
  // The settings went to the program's folder: the folder of the executable copy.
  EXPECT_TRUE(fs::exists(folder_ / "設定.ini"));
}

// Mean and variance of the grey level over the preview pane.
struct PaneTone {
  double mean = 0, variance = 0;
};

PaneTone pane_tone(const Image& img) {
  double sum = 0, sq = 0;
  uint64_t n = 0;
  for (uint32_t y = 16; y + 40 < img.height; ++y) {
    for (uint32_t x = 386; x + 16 < img.width; ++x) {
      const uint8_t* p = img.pixel(x, y);
      const double g = (p[0] + p[1] + p[2]) / 3.0;
      sum += g;
      sq += g * g;
      ++n;
    }
  }
  PaneTone t;
  if (n == 0) return t;
  t.mean = sum / static_cast<double>(n);
  t.variance = sq / static_cast<double>(n) - t.mean * t.mean;
  return t;
}

// Mean absolute difference of two equal-sized pictures over the preview pane.
double pane_difference(const Image& a, const Image& b) {
  double sum = 0;
  uint64_t n = 0;
  for (uint32_t y = 16; y + 40 < a.height; ++y) {
    for (uint32_t x = 386; x + 16 < a.width; ++x) {
      const uint8_t* p = a.pixel(x, y);
      const uint8_t* q = b.pixel(x, y);
      for (int c = 0; c < 3; ++c) sum += std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c]));
      n += 3;
    }
  }
  return n ? sum / static_cast<double>(n) : 0;
}

// A forced cosmos scene behind the full-screen product with transparent paper: the shader is
// built (no log next to the picture) and each scene paints its own picture behind the board.
TEST_F(WindowTest, ForcedCosmosScenesShowBehindTheScreenBoard) {
  // Every run shows the same board (a settings file with a fixed seed), so the runs differ only
  // by the cosmos. A run writes its start options to the settings file when it stores the screen
  // size; the file goes at the end, so later tests start without the cosmos.
  const fs::path settings = folder_ / "設定.ini";
  struct RemoveAtEnd {
    fs::path p;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove(p, ec);
    }
  } remove_settings{settings};
  auto shoot = [&](const std::string& name, const std::vector<std::string>& extra, Image& img) {
    {
      std::ofstream out(settings, std::ios::binary | std::ios::trunc);
      out << "seed=20240601\nnotice_seen=1\n";
    }
    const fs::path shot = folder_ / (name + ".png");
    std::vector<std::string> argv = {exe_.string(), "--mode", "screen", "--paper", "0", "--shot", shot.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const ChildResult r = run(argv, display_env(), SHOT_DEADLINE_S);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(fs::exists(shot.string() + ".cosmos.log")) << test::read_file(shot.string() + ".cosmos.log");
    EXPECT_EQ(read_png(shot.string(), img), "");
    std::printf("[ cosmos %-6s ] %.2f s\n", name.c_str(), r.seconds);
  };
  Image plain;
  shoot("plain", {}, plain);
  const PaneTone base = pane_tone(plain);
  std::printf("[ cosmos plain  ] mean %.1f variance %.1f\n", base.mean, base.variance);

  const int scenes[] = {0, 1, 20, 25};
  std::vector<Image> shots;
  for (int n : scenes) {
    SCOPED_TRACE(n);
    Image img;
    shoot("scene" + std::to_string(n), {"--cosmos", std::to_string(n)}, img);
    ASSERT_EQ(img.width, plain.width);
    ASSERT_EQ(img.height, plain.height);
    const PaneTone t = pane_tone(img);
    const double diff = pane_difference(img, plain);
    std::printf("[ cosmos %-6d ] mean %.1f variance %.1f, differs from plain by %.2f\n", n, t.mean, t.variance, diff);
    EXPECT_GT(t.mean, base.mean + 3.0) << "the cosmos lights the black page";
    EXPECT_GT(diff, 3.0) << "the cosmos changes the pane";
    shots.push_back(std::move(img));
  }
  for (size_t i = 0; i < shots.size(); ++i) {
    for (size_t j = i + 1; j < shots.size(); ++j) {
      const double d = pane_difference(shots[i], shots[j]);
      std::printf("[ cosmos %d vs %d ] differ by %.2f\n", scenes[i], scenes[j], d);
      EXPECT_GT(d, 2.0) << "scenes " << scenes[i] << " and " << scenes[j];
    }
  }
}

// The centre halo over the full-screen product's preview: light around the centre circle with
// "金光" and "七彩光" that a run without the halo does not have, and nothing far from it.
TEST_F(WindowTest, TheHaloShinesAroundTheCentreCircleOnly) {
  const fs::path settings = folder_ / "設定.ini";
  struct RemoveAtEnd {
    fs::path p;
    ~RemoveAtEnd() {
      std::error_code ec;
      fs::remove(p, ec);
    }
  } remove_settings{settings};
  auto shoot = [&](int halo, Image& img) {
    {
      std::ofstream out(settings, std::ios::binary | std::ios::trunc);
      out << "seed=20240601\nnotice_seen=1\n";
    }
    const fs::path shot = folder_ / ("halo" + std::to_string(halo) + ".png");
    const ChildResult r =
        run({exe_.string(), "--mode", "screen", "--halo", std::to_string(halo), "--shot", shot.string()},
            display_env(), SHOT_DEADLINE_S);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_png(shot.string(), img), "");
  };
  Image plain, gold, rainbow;
  shoot(0, plain);
  shoot(1, gold);
  shoot(2, rainbow);
  ASSERT_GT(plain.width, 0u);
  ASSERT_EQ(gold.width, plain.width);
  ASSERT_EQ(rainbow.width, plain.width);

  // The centre circle is the white disc of the black-themed board in the preview pane.
  double sx = 0, sy = 0, n = 0;
  for (uint32_t y = 16; y + 40 < plain.height; ++y) {
    for (uint32_t x = 386; x + 16 < plain.width; ++x) {
      const uint8_t* p = plain.pixel(x, y);
      if (p[0] < 240 || p[1] < 240 || p[2] < 240) continue;
      sx += x;
      sy += y;
      n += 1;
    }
  }
  ASSERT_GT(n, 100) << "no centre circle in the preview";
  const double cx = sx / n, cy = sy / n, r = std::sqrt(n / std::numbers::pi);

  // Mean absolute difference from the plain run, near the circle (1.1 to 2.5 radii) and far from
  // it (beyond 8 radii, where no ray, ring or dot of length 3 reaches).
  struct Diff {
    double near = 0, far = 0;
  };
  auto diff = [&](const Image& a, const Image& b) {
    double near = 0, far = 0, nn = 0, nf = 0;
    for (uint32_t y = 16; y + 40 < a.height; ++y) {
      for (uint32_t x = 386; x + 16 < a.width; ++x) {
        const double d = std::hypot(x - cx, y - cy) / r;
        if (!(d > 1.1 && d < 2.5) && !(d > 8)) continue;
        const uint8_t *p = a.pixel(x, y), *q = b.pixel(x, y);
        double sum = 0;
        for (int c = 0; c < 3; ++c) sum += std::abs(static_cast<int>(p[c]) - static_cast<int>(q[c]));
        if (d < 8) {
          near += sum / 3;
          nn += 1;
        } else {
          far += sum / 3;
          nf += 1;
        }
      }
    }
    return Diff{nn ? near / nn : 0, nf ? far / nf : 0};
  };
  const Diff g = diff(gold, plain), w = diff(rainbow, plain), gw = diff(rainbow, gold);
  std::printf("[ halo ] centre (%.0f, %.0f) radius %.1f; gold %.2f near / %.3f far, rainbow %.2f / %.3f, "
              "rainbow vs gold %.2f near\n", cx, cy, r, g.near, g.far, w.near, w.far, gw.near);
  EXPECT_GT(g.near, 20.0) << "gold light around the circle";
  EXPECT_GT(w.near, 20.0) << "rainbow light around the circle";
  EXPECT_GT(gw.near, 10.0) << "the two palettes differ";
  EXPECT_LT(g.far, 0.5) << "nothing far from the circle";
  EXPECT_LT(w.far, 0.5);
}

TEST_F(WindowTest, AShotThatCannotBeWrittenFails) {
  const ChildResult r =
      run({exe_.string(), "--shot", (folder_ / "missing" / "x.png").string()}, display_env(), SHOT_DEADLINE_S);
  EXPECT_EQ(r.status, 1) << r.err;
}

TEST_F(WindowTest, WithoutADisplayItSaysSoAndPointsToExport) {
  const ChildResult none = run({exe_.string()}, child_env({}), 20);
  EXPECT_EQ(none.status, 2);
  EXPECT_NE(none.err.find("--export"), std::string::npos) << none.err;
  EXPECT_NE(none.err.find("無法開啟視窗"), std::string::npos) << none.err;

  // A display that is set but does not answer.
  const ChildResult dead = run({exe_.string()}, child_env({"DISPLAY=:187"}), 20);
  EXPECT_EQ(dead.status, 2);
  EXPECT_NE(dead.err.find("--export"), std::string::npos) << dead.err;
}

// A full-screen size saved far beyond any screen: the window still starts, builds its board at
// the cap, says so and saves the capped size.
TEST_F(WindowTest, AHugeSavedScreenSizeStartsAtTheCap) {
  test::TempDir own;  // a program folder of its own, for its own settings file
  const fs::path exe = own.path() / "lingban";
  fs::copy_file(LINGBAN_EXE, exe);
  {
    std::ofstream ini(own.path() / "設定.ini", std::ios::binary);
    ini << "mode=screen\nscreen_w=4294967295\nscreen_h=4294967295\nnotice_seen=1\n";
  }
  const fs::path shot = own.path() / "shot.png";
  const ChildResult r = run({exe.string(), "--shot", shot.string()}, display_env(), 180);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_LT(r.max_rss_kb, 1536L * 1024) << "peak memory in kB";
  Image img;
  EXPECT_EQ(read_png(shot.string(), img), "");
  const std::string saved = test::read_file(own.path() / "設定.ini");
  EXPECT_NE(saved.find("screen_w=8192\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("screen_h=8192\n"), std::string::npos) << saved;
  std::printf("[ huge screen ] %.2f s, peak %ld MB\n", r.seconds, r.max_rss_kb / 1024);
}

// Runs xdotool on the test's display with the arguments (an argument list, no shell).
std::string xdotool(int display, const std::vector<std::string>& args) {
  test::RunOptions options;
  options.search_path = true;
  options.err = test::RunOptions::Stderr::Discard;
  options.env = {{"DISPLAY", ":" + std::to_string(display)}};
  return test::run_program("xdotool", args, options).out;
}

// The first number after `label` in `text` (e.g. "Position: 10,20" → 10), or -1.
int number_after(const std::string& text, const std::string& label) {
  const size_t at = text.find(label);
  return at == std::string::npos ? -1 : std::atoi(text.c_str() + at + label.size());
}

// A Ctrl-drag of a custom circle released far outside the window still moves the circle: to the
// page's corner nearest the release, as the settings file saved after the drop shows. The
// keyboard focus is given to the root window first: keys then go to the window under the
// pointer, but the window does not count as focused, so once the pointer leaves it the toolkit
// no longer knows where the pointer is (as with a window used without clicking it to the front).
TEST_F(WindowTest, ADragReleasedOutsideTheWindowMovesTheCircleToTheEdge) {
  test::TempDir own;
  const fs::path exe = own.path() / "lingban";
  fs::copy_file(LINGBAN_EXE, exe);
  const fs::path ini = own.path() / "設定.ini";
  {
    std::ofstream out(ini, std::ios::binary);
    out << "mode=poster\nnotice_seen=1\ncircle=0|0.2500|0.5000|60|甲\n";
  }
  // Where the page is: the white paper of a screenshot of the same window.
  const fs::path shot = own.path() / "shot.png";
  ASSERT_EQ(run({exe.string(), "--shot", shot.string()}, display_env(), SHOT_DEADLINE_S).status, 0);
  Image img;
  ASSERT_EQ(read_png(shot.string(), img), "");
  uint32_t x0 = img.width, x1 = 0, y0 = img.height, y1 = 0;
  for (uint32_t y = 16; y + 40 < img.height; ++y) {
    for (uint32_t x = 386; x < img.width; ++x) {
      const uint8_t* p = img.pixel(x, y);
      if (p[0] < 240 || p[1] < 240 || p[2] < 240) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y);
    }
  }
  ASSERT_LT(x0, x1);
  ASSERT_LT(y0, y1);

  const fs::path err = own.path() / "drag_err.txt";
  const pid_t pid = spawn({exe.string()}, display_env(), err);
  ASSERT_GT(pid, 0);
  std::string id;
  for (int i = 0; i < 100 && id.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    id = xdotool(display_, {"search", "--onlyvisible", "--name", "雲箋靈板"});
  }
  ASSERT_FALSE(id.empty()) << test::read_file(err);
  id = id.substr(0, id.find('\n'));
  const std::string geo = xdotool(display_, {"getwindowgeometry", id});
  const int wx = number_after(geo, "Position: "), wy = number_after(geo, ",");
  const int cx = wx + static_cast<int>(x0 + 0.25 * (x1 - x0)), cy = wy + static_cast<int>(y0 + 0.5 * (y1 - y0));
  const std::string before = test::read_file(ini);

  // Share of white paper in the page's rectangle of a picture placed at (dx, dy).
  const auto paper = [&](const Image& pic, int dx, int dy) {
    size_t white = 0, all = 0;
    for (uint32_t y = y0; y <= y1; ++y) {
      for (uint32_t x = x0; x <= x1; ++x) {
        const int sx = dx + static_cast<int>(x), sy = dy + static_cast<int>(y);
        if (sx < 0 || sy < 0 || sx >= static_cast<int>(pic.width) || sy >= static_cast<int>(pic.height)) continue;
        const uint8_t* p = pic.pixel(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy));
        ++all;
        white += p[0] >= 240 && p[1] >= 240 && p[2] >= 240 ? 1 : 0;
      }
    }
    return all ? static_cast<double>(white) / static_cast<double>(all) : 0.0;
  };
  // Gold pixels (the drag's ring, rgb(216, 168, 76)) within 150 pixels of a screen point.
  const auto gold_near = [](const Image& pic, int px, int py) {
    int n = 0;
    for (int y = std::max(py - 150, 0); y < std::min(py + 150, static_cast<int>(pic.height)); ++y) {
      for (int x = std::max(px - 150, 0); x < std::min(px + 150, static_cast<int>(pic.width)); ++x) {
        const uint8_t* p = pic.pixel(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
        n += std::abs(p[0] - 216) <= 12 && std::abs(p[1] - 168) <= 12 && std::abs(p[2] - 76) <= 12 ? 1 : 0;
      }
    }
    return n;
  };
  // Act only once a frame shows the board as the screenshot run drew it: a press before that
  // finds no circle.
  const double shot_paper = paper(img, 0, 0);
  const Image board = screen_when([&](const Image& pic) { return paper(pic, wx, wy) > 0.9 * shot_paper; });
  ASSERT_GT(paper(board, wx, wy), 0.9 * shot_paper) << "the window never showed its board";
  const int gold_before = gold_near(board, cx, cy);

  const auto act = [&](const std::vector<std::string>& args) { xdotool(display_, args); };
  const std::string root = xdotool(display_, {"search", "--maxdepth", "0", ""});
  ASSERT_FALSE(root.empty());
  act({"windowfocus", root.substr(0, root.find('\n'))});
  act({"mousemove", std::to_string(cx), std::to_string(cy)});
  act({"keydown", "ctrl"});
  act({"mousemove", std::to_string(cx + 1), std::to_string(cy)});
  act({"mousedown", "1"});
  // The toolkit takes the pointer's place when a frame starts: move on only once a frame shows
  // the press grabbed the circle (its gold drag ring), or the press would land further on.
  const Image grabbed = screen_when([&](const Image& pic) { return gold_near(pic, cx, cy) > gold_before + 30; });
  ASSERT_GT(gold_near(grabbed, cx, cy), gold_before + 30) << "the press did not grab the circle";
  act({"mousemove", std::to_string(cx + 100), std::to_string(cy + 50)});
  act({"mousemove", "1700", "1000"});  // right of and below the 1280 × 860 window
  act({"mousemove", "1750", "1050"});
  act({"mouseup", "1"});
  act({"keyup", "ctrl"});

  std::string after;
  const auto t0 = Clock::now();
  while (Clock::now() - t0 < std::chrono::seconds(60)) {
    after = test::read_file(ini);
    if (after.find("circle=0|1|1|") != std::string::npos || after.find("circle=0|1.0") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
  EXPECT_NE(before.find("|甲"), std::string::npos) << before;
  const size_t line = after.find("circle=0|");
  ASSERT_NE(line, std::string::npos) << after;
  const std::string circle = after.substr(line, after.find('\n', line) - line);
  float x = -1, y = -1;
  ASSERT_EQ(std::sscanf(circle.c_str(), "circle=0|%f|%f|", &x, &y), 2) << circle;
  EXPECT_EQ(x, 1.0f) << circle;
  EXPECT_EQ(y, 1.0f) << circle;
}

// CPU seconds used so far by a process.
double cpu_seconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = s.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream rest(s.substr(close + 2));
  std::string field;
  double ticks = 0;
  for (int i = 3; i <= 15 && rest >> field; ++i) {
    if (i == 14 || i == 15) ticks += std::stod(field);
  }
  return ticks / static_cast<double>(sysconf(_SC_CLK_TCK));
}

TEST_F(WindowTest, AnIdleWindowUsesNoProcessor) {
  const fs::path err = folder_ / "idle_err.txt";
  const pid_t pid = spawn({exe_.string()}, display_env(), err);
  ASSERT_GT(pid, 0);
  // Wait for start-up to finish: the processor time stops growing.
  double last = cpu_seconds(pid);
  int still = 0;
  const auto t0 = Clock::now();
  while (still < 5 && Clock::now() - t0 < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const double now = cpu_seconds(pid);
    still = (now - last < 0.005) ? still + 1 : 0;
    last = now;
  }
  EXPECT_EQ(still, 5) << "start-up never settled";
  const double before = cpu_seconds(pid);
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const double after = cpu_seconds(pid);
  EXPECT_LT(after - before, 0.02) << "an idle window keeps drawing";
  std::printf("[ idle ] %.3f s of processor time in 2 s idle\n", after - before);
  kill(pid, SIGTERM);
  int st = 0;
  waitpid(pid, &st, 0);
}

}  // namespace
}  // namespace lingban
