// The window's side of the cosmos background without a display: taking the program built at
// start-up (error text for the panel, log next to a screenshot) and when the window keeps drawing.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/app.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

CosmosProgram built() { return CosmosProgram{7, 9, ""}; }
CosmosProgram failed(const std::string& text) { return CosmosProgram{0, 0, text}; }

TEST(CosmosProgramAtStart, AFailedBuildKeepsItsTextAndLogsItNextToTheScreenshot) {
  const test::TempDir tmp;
  const fs::path& dir = tmp.path();
  const std::string shot = (dir / "shot.png").string();
  const std::string text = "著色器編譯失敗：0:12(3): error: syntax error";

  {  // Screenshot run, failed build: the text for the panel and the log file.
    App app;
    app.shot_path = shot;
    adopt_cosmos_program(app, failed(text));
    EXPECT_FALSE(app.cosmos_program.ready());
    ASSERT_TRUE(app.cosmos_error.has_value());
    EXPECT_EQ(*app.cosmos_error, text);
    EXPECT_EQ(test::read_file(shot + ".cosmos.log"), text);
    fs::remove(shot + ".cosmos.log");
  }
  {  // Ordinary run, failed build ("沒有 OpenGL"): the panel's text only.
    App app;
    adopt_cosmos_program(app, failed("沒有 OpenGL"));
    EXPECT_EQ(app.cosmos_error.value_or(""), "沒有 OpenGL");
    EXPECT_TRUE(fs::is_empty(dir));
  }
  {  // Screenshot run, built program: no error and no log.
    App app;
    app.shot_path = shot;
    adopt_cosmos_program(app, built());
    EXPECT_TRUE(app.cosmos_program.ready());
    EXPECT_FALSE(app.cosmos_error.has_value());
    EXPECT_FALSE(fs::exists(shot + ".cosmos.log"));
  }
}

TEST(CosmosProgramAtStart, ContinuousFramesOnlyWhileTheCosmosCanBeSeenAndMoves) {
  struct Case {
    const char* name;
    LayoutMode mode;
    bool fullscreen;
    bool cosmos_on;
    bool program_ready;
    bool screenshot;
    bool expect;
  };
  const Case cases[] = {
      {"full-screen product, cosmos on", LayoutMode::Screen, false, true, true, false, true},
      {"full-screen view over the poster", LayoutMode::Poster, true, true, true, false, true},
      {"cosmos off: idle", LayoutMode::Screen, false, false, true, false, false},
      {"program failed: idle", LayoutMode::Screen, false, true, false, false, false},
      {"paper product: the cosmos is not shown", LayoutMode::Poster, false, true, true, false, false},
      {"single sheet: the cosmos is not shown", LayoutMode::Single, false, true, true, false, false},
      {"screenshot run draws its own frames", LayoutMode::Screen, false, true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    App app;
    app.settings.mode = c.mode;
    app.settings.cosmos_on = c.cosmos_on;
    app.settings.halo = 0;
    if (c.fullscreen) app.fullscreen.emplace();
    if (c.screenshot) app.shot_path = "x.png";
    adopt_cosmos_program(app, c.program_ready ? built() : failed("沒有 OpenGL"));
    EXPECT_EQ(wants_continuous_frames(app), c.expect);
  }
}

}  // namespace
}  // namespace lingban
