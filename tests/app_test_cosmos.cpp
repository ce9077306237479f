// The window's side of the cosmos background without a display: taking the program built at
// start-up (error text for the panel, log next to a screenshot), when the window keeps drawing,
// and how the frame budget is fed and shown.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/app.h"
#include "app/cosmos_layer.h"
#include "app/panel_logic.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// Hands App a finished program record, ready or failed, instead of compiling shaders, so the
// start-up path can be checked without OpenGL. Each App first goes through adopt_cosmos_program,
// whose outcome decides the panel text, the log file and whether later calls do anything. The
// budget tests then push timings into app.cosmos_layer and call step_cosmos_budget, which uses
// them up and may move the step that cosmos_percent reports. cosmos_cost_sample and
// cosmos_quality_line are also called directly with plain values.
CosmosProgram built() { return CosmosProgram{7, 9, ""}; }
CosmosProgram failed(const std::string& text) { return CosmosProgram{0, 0, text}; }

// The three blocks share one temporary folder but have an App each, so what a block leaves on disk
// is visible to the next.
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
    // Clears the folder for the blocks below: one expects it to be empty, the other expects no log
    // under this same name.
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
    // The first two rows differ from the idle ones in one or two columns, so each idle row shows
    // one condition stopping the frames.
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
    // Held at the same value in every row, so the results depend on the table's columns alone.
    app.settings.halo = 0;
    if (c.fullscreen) app.fullscreen.emplace();
    if (c.screenshot) app.shot_path = "x.png";
    adopt_cosmos_program(app, c.program_ready ? built() : failed("沒有 OpenGL"));
    EXPECT_EQ(wants_continuous_frames(app), c.expect);
  }
}

TEST(CosmosBudgetInTheWindow, EachFrameFeedsTheLargerMeasureOfTheCurrentStep) {
  struct Case {
    const char* name;
    // A timing is milliseconds followed by the step it was measured at. Entries from another step
    // are ignored, which is why 90 and 500 at step 3 give nothing for step 4.
    std::vector<CosmosTiming> gpu, frames;
    int step;
    // No value means nothing usable was measured, while 0.0 is a real measurement. Frame times
    // lose 20 ms first: 70 gives 50, 400 gives 380, and 16.7 would be negative, so it becomes 0.
    std::optional<double> expect;
  };
  const Case cases[] = {
      {"nothing measured", {}, {}, 0, std::nullopt},
      {"GPU time alone", {{12, 0}}, {}, 0, 12.0},
      {"frame time less the allowance", {}, {{70, 0}}, 0, 50.0},
      {"a 60 Hz frame is no cost", {}, {{16.7, 0}}, 0, 0.0},
      {"the software renderer's timer misses the drawing", {{25, 2}}, {{400, 2}}, 2, 380.0},
      {"a slow GPU behind a quick frame clock", {{45, 1}, {41, 1}}, {{33, 1}}, 1, 45.0},
      {"measured at another step", {{90, 3}}, {{500, 3}}, 4, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<double> got = cosmos_cost_sample(c.gpu, c.frames, c.step);
    // Must stop the test on a mismatch, because the dereference of c.expect below relies on both
    // being set.
    ASSERT_EQ(got.has_value(), c.expect.has_value());
    if (got) {
      EXPECT_NEAR(*got, *c.expect, 1e-9);
    }
  }
}

TEST(CosmosBudgetInTheWindow, SlowFramesLowerTheFactorAndThePanelSaysSo) {
  for (const bool budget_on : {true, false}) {
    SCOPED_TRACE(budget_on);
    App app;
    adopt_cosmos_program(app, built());
    app.cosmos_layer.configured = true;  // the benchmark's variables are not read here
    app.cosmos_layer.budget_on = budget_on;
    EXPECT_EQ(cosmos_percent(app), 100);
    EXPECT_EQ(cosmos_quality_line(cosmos_percent(app)), "");
    double now = 50;
    for (int frame = 0; frame < 4; ++frame) {
      // The sample carries the step in force at that moment. With a fixed step it would stop
      // counting as soon as the budget moved.
      app.cosmos_layer.frame_times.push_back({400, app.cosmos_layer.budget.step});
      step_cosmos_budget(app, now += 0.4);
      // The timings are used up even with the budget off, so the list does not grow from frame to
      // frame.
      EXPECT_TRUE(app.cosmos_layer.frame_times.empty());
    }
    if (budget_on) {
      // A quarter of each side is a sixteenth of the pixels: 380 / 16 = 23.75 ms.
      EXPECT_EQ(cosmos_percent(app), 25);  // 380 ms at full size fits at a quarter of each side
      EXPECT_EQ(cosmos_quality_line(cosmos_percent(app)), "省電畫質 25%");
    } else {
      EXPECT_EQ(cosmos_percent(app), 100);
      EXPECT_EQ(app.cosmos_layer.budget.step, 0);
    }
  }
}

TEST(CosmosBudgetInTheWindow, NothingIsFedWithoutTheProgram) {
  App app;
  adopt_cosmos_program(app, failed("沒有 OpenGL"));
  app.cosmos_layer.configured = true;
  for (int frame = 0; frame < 4; ++frame) {
    // Far above any allowance, so a budget that accepted it would show a change. The failed
    // program has to stop it first.
    app.cosmos_layer.frame_times.push_back({900, 0});
    step_cosmos_budget(app, 10.0 + frame);
  }
  EXPECT_FALSE(app.cosmos_layer.budget.fed);
  EXPECT_EQ(cosmos_percent(app), 100);
}

TEST(CosmosBudgetInTheWindow, QualityLines) {
  // Full size gives an empty line, so the panel has nothing to say until the factor drops.
  EXPECT_EQ(cosmos_quality_line(100), "");
  EXPECT_EQ(cosmos_quality_line(71), "省電畫質 71%");
  EXPECT_EQ(cosmos_quality_line(12), "省電畫質 12%");
}

}  // namespace
}  // namespace lingban
