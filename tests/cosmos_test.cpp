// Cosmos scene catalogue, sequencer and shader texts (no GL needed).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "cosmos/scenes.h"
#include "cosmos/sequencer.h"
#include "cosmos/shader_source.h"
#include "test_support.h"

namespace lingban {
namespace {

// A fixed start: clock reading 1700000000123456789 ns.
CosmosSequencer fresh() { return make_cosmos_sequencer(1700000000123456789LL); }

// Switches the cosmos on and sets all four of its values. Unless a test says otherwise, a scene
// lasts 10 s and the fixed scene is 20.
BoardSettings cosmos_settings(uint32_t mode, uint32_t cats, float secs = 10.0f, uint32_t fixed = 20) {
  BoardSettings s(1);
  s.cosmos_on = true;
  s.cosmos_mode = mode;
  s.cosmos_cats = cats;
  s.cosmos_secs = secs;
  s.cosmos_fixed = fixed;
  return s;
}

// Steps the sequencer at `fps` frames per second for `seconds` of shown time, starting from its
// previous frame time; calls `each` after every frame.
template <class F>
void run(CosmosSequencer& seq, const BoardSettings& s, double seconds, F each, double fps = 20) {
  // The cast drops a partial frame, so the run never lasts longer than asked: 5.5 s at 20 frames
  // per second is exactly 110 frames.
  const int frames = static_cast<int>(seconds * fps);
  for (int i = 0; i < frames; ++i) {
    // Steps of 0.05 s stay under the quarter-second cap on one frame, so shown time adds up in
    // full. A frame rate below 4 would be capped and run short.
    step_cosmos(seq, s, seq.prev_time + 1.0 / fps, true, false);
    each();
  }
}
void run(CosmosSequencer& seq, const BoardSettings& s, double seconds) {
  run(seq, s, seconds, [] {});
}

// The scenes shown, in order, as scene A changes.
std::vector<int> shown_sequence(CosmosSequencer& seq, const BoardSettings& s, double seconds) {
  // Starting with the current scene keeps back() valid on the first frame and makes the start
  // scene the first entry.
  std::vector<int> shown = {seq.scene_a};
  run(seq, s, seconds, [&] {
    // Scene A changes when a fade ends, so an entry marks the end of a fade, not its start. A fade
    // from a scene to itself adds no entry.
    if (seq.scene_a != shown.back()) shown.push_back(seq.scene_a);
  });
  return shown;
}

TEST(CosmosScenes, TableAndLabels) {
  // Scene 0 is the starfield and belongs to no category, hence -1; the other 25 are reached
  // through the ten categories 0 to 9.
  ASSERT_EQ(SCENES.size(), 26u);
  EXPECT_STREQ(SCENES[0].zh, "星空");
  EXPECT_EQ(SCENES[0].category, -1);
  EXPECT_STREQ(SCENES[25].zh, "黑洞");
  EXPECT_EQ(SCENES[25].category, 9);
  EXPECT_EQ(scene_label(4), "地球\u3000Earth");
  EXPECT_EQ(scene_label(16), "巨蟹座 55 e\u300055 Cancri e");
  EXPECT_EQ(category_tooltip(1), "水金火木土天海冥：水星、金星、火星、木星、土星、天王星、海王星、冥王星");
  EXPECT_EQ(category_tooltip(8), "星系團、深空：星系團、深空");
  EXPECT_EQ(category_tooltip(9), "吸積盤與光子環：黑洞");
  // Every category holds at least one scene.
  for (int k = 0; k < COSMOS_CATEGORY_COUNT; ++k) {
    const std::string tip = category_tooltip(k);
    // A tooltip is the category text, a full-width colon and the scene names joined by 、, so one
    // ending in the colon would have no scenes.
    EXPECT_FALSE(tip.ends_with("：")) << tip;
  }
}

// The state advances by xorshift with shifts 13 left, 7 right, 17 left. From the start value 7
// that gives 0xE007, then 0xE1C7, then 0x1C38EE1C7.
TEST(CosmosSequencer, StartState) {
  const CosmosSequencer seq = fresh();
  EXPECT_EQ(seq.scene_a, 1);
  EXPECT_EQ(seq.scene_b, 1);
  EXPECT_EQ(seq.clock, 0.0);
  // A negative fade means that no fade is running.
  EXPECT_EQ(seq.fade, -1.0f);
  // 1023 has the ten low bits set, one for each category.
  EXPECT_EQ(seq.cats, 1023u);
  EXPECT_EQ(seq.duration, 45.0f);
  EXPECT_EQ(seq.mode, 0u);
  EXPECT_EQ(seq.fixed, 20u);
  // One xorshift step of the clock reading plus one; seed A from its top 24 bits.
  EXPECT_EQ(seq.rng, 0x723079a69f37430cULL);
  // The seed lies between 0 and 100: the top 24 bits are 0x723079 = 7483513, and 7483513 / 2^24 *
  // 100 = 44.6052.
  EXPECT_NEAR(seq.seed_a, 44.605213f, 1e-4);
  // Before 1970 the state starts from 7.
  EXPECT_EQ(make_cosmos_sequencer(-5).rng, 0x1c38ee1c7ULL);
}

TEST(CosmosSequencer, ForcedScene) {
  CosmosSequencer seq = fresh();
  BoardSettings s(1);
  // Forcing a scene writes both the settings and the sequencer, and brings 40 down to the last
  // scene, 25.
  force_cosmos_scene(seq, s, 40);
  EXPECT_TRUE(s.cosmos_on);
  EXPECT_EQ(s.cosmos_mode, COSMOS_FIXED);
  EXPECT_EQ(s.cosmos_fixed, 25u);
  EXPECT_EQ(seq.scene_a, 25);
  EXPECT_EQ(seq.scene_b, 25);
  // Clock and seed become set values instead of 0 and the drawn 44.6, so a forced scene looks the
  // same whatever the clock reading was.
  EXPECT_EQ(seq.clock, 20.0);
  EXPECT_EQ(seq.seed_a, 3.0f);
}

TEST(CosmosSequencer, EligibleScenes) {
  struct Case {
    uint32_t mode, cats, fixed;
    std::vector<int> want;
  };
  // The full mask gives scenes 1 to 25 without the starfield, which appears only when the mask
  // matches nothing or when it is the fixed scene.
  std::vector<int> all;
  for (int i = 1; i <= 25; ++i) all.push_back(i);
  // Fixed mode ignores the mask and limits the number, so 30 gives 25 even with mask 0. In the
  // other modes the mask decides, and bits above the tenth count as unset.
  const Case cases[] = {
      {COSMOS_ORDERED, 0, 20, {0}},
      {COSMOS_RANDOM, 1u << 9, 20, {25}},
      {COSMOS_ORDERED, 1023, 20, all},
      {COSMOS_ORDERED, (1u << 1) | (1u << 2), 20, {2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {COSMOS_ORDERED, (1u << 4) | (1u << 8), 20, {18, 19, 23, 24}},
      {COSMOS_ORDERED, 1u << 12, 20, {0}},  // no bit of the ten categories
      {COSMOS_FIXED, 0, 30, {25}},
      {COSMOS_FIXED, 1023, 0, {0}},
  };
  for (const Case& c : cases) {
    CosmosSequencer seq = fresh();
    // The fields are set directly because no frame is stepped here; step_cosmos would otherwise
    // copy them from the settings.
    seq.mode = c.mode;
    seq.cats = c.cats;
    seq.fixed = c.fixed;
    EXPECT_EQ(eligible_scenes(seq), c.want) << c.mode << " " << c.cats;
  }
}

TEST(CosmosSequencer, RandomPickFollowsTheStateAndSkipsTheCurrentScene) {
  CosmosSequencer seq = fresh();
  seq.mode = COSMOS_RANDOM;
  seq.scene_a = 1;
  seq.rng = 0x123456789ABCDEFULL;
  EXPECT_EQ(next_scene(seq), 7);
  // One pick advances the state by exactly one xorshift step, so an extra draw or a different
  // shift would change this value.
  EXPECT_EQ(seq.rng, 0x3f2800d6569e01b4ULL);
}

TEST(CosmosSequencer, MaskZeroPlaysTheStarfieldForever) {
  CosmosSequencer seq = fresh();
  const BoardSettings s = cosmos_settings(COSMOS_ORDERED, 0);
  // The start scene (the Sun) is not allowed: it fades to the starfield at once.
  step_cosmos(seq, s, 0.05, true, false);
  EXPECT_TRUE(cosmos_fading(seq));
  EXPECT_EQ(seq.scene_b, 0);
  // Six seconds cover the 5 s fade with a margin.
  run(seq, s, 6);
  EXPECT_EQ(seq.scene_a, 0);
  bool faded = false;
  // 600 s is sixty times the scene duration. With only the current scene allowed, the end of its
  // time starts no fade. The flag keeps a fade seen in any single frame.
  run(seq, s, 600, [&] { faded = faded || cosmos_fading(seq) || seq.scene_a != 0; });
  EXPECT_FALSE(faded);
}

TEST(CosmosSequencer, OnlyTheBlackHole) {
  for (uint32_t mode : {COSMOS_ORDERED, COSMOS_RANDOM}) {
    CosmosSequencer seq = fresh();
    const BoardSettings s = cosmos_settings(mode, 1u << 9);
    run(seq, s, 6);
    ASSERT_EQ(seq.scene_a, 25);
    bool faded = false;
    run(seq, s, 300, [&] { faded = faded || cosmos_fading(seq) || seq.scene_a != 25; });
    EXPECT_FALSE(faded) << mode;
    // The button re-rolls the seed of the same scene.
    const float old_seed = seq.seed_a;
    // Unlike the timer, the button does start a fade when the only choice is the same scene, and
    // draws a new seed for it.
    ASSERT_TRUE(press_next_scene(seq));
    EXPECT_EQ(seq.scene_b, 25);
    const float new_seed = seq.seed_b;
    EXPECT_NE(new_seed, old_seed);
    // The 5 s fade plus two frames for rounding; at its end scene B's seed moves to A.
    run(seq, s, 5.1);
    EXPECT_EQ(seq.scene_a, 25);
    EXPECT_EQ(seq.seed_a, new_seed);
    EXPECT_FALSE(cosmos_fading(seq));
  }
}

TEST(CosmosSequencer, OrderedRunsThroughEveryScene) {
  CosmosSequencer seq = fresh();
  const BoardSettings s = cosmos_settings(COSMOS_ORDERED, 1023);
  // Scene 1 for 10 s and a 5 s fade, then each scene 5 s more (its clock starts at 5) and a fade;
  // whole frames make each change a frame or two late.
  const std::vector<int> shown = shown_sequence(seq, s, 15 + 25 * 10 + 7);
  // After 25 the order wraps to 1, not to the starfield. Scene 2 takes over at 15 s, scene 25 at
  // 245 s, scene 1 at 255 s and scene 2 at 265 s. The run ends at 272 s, which leaves room for
  // late frames before scene 3 at 275 s.
  std::vector<int> want;
  for (int i = 1; i <= 25; ++i) want.push_back(i);
  want.push_back(1);
  want.push_back(2);
  EXPECT_EQ(shown, want);
}

TEST(CosmosSequencer, FadeTimingAndClock) {
  CosmosSequencer seq = fresh();
  const BoardSettings s = cosmos_settings(COSMOS_ORDERED, 1023, 10);
  run(seq, s, 9.9);
  EXPECT_FALSE(cosmos_fading(seq));
  run(seq, s, 0.2);
  ASSERT_TRUE(cosmos_fading(seq));
  EXPECT_EQ(seq.scene_b, 2);
  run(seq, s, 2.5);
  const CosmosShaderValues v = cosmos_shader_values(seq, 123.5, 0.6f);
  EXPECT_NEAR(v.mix, 0.5f, 0.03f);
  // Scene B's clock starts at 0 with the fade and reaches 5 s when the mix reaches 1.
  EXPECT_NEAR(v.time_b, 5.0f * v.mix, 1e-5);
  EXPECT_NEAR(v.time_a, 12.6f, 0.1f);  // A's clock keeps running during the fade
  EXPECT_EQ(v.scene_a, 1);
  EXPECT_EQ(v.scene_b, 2);
  EXPECT_EQ(v.time, 123.5f);
  EXPECT_EQ(v.brightness, 0.6f);
  int frames = 0;
  // The frame limit ends the loop if the fade never finishes, so the test fails instead of
  // hanging.
  while (cosmos_fading(seq) && frames < 1000) {
    step_cosmos(seq, s, seq.prev_time + 0.05, true, false);
    ++frames;
  }
  // About 2.6 s of the fade have passed, and 48 frames of 0.05 s are the remaining 2.4 s.
  EXPECT_NEAR(frames, 48, 2);
  EXPECT_EQ(seq.scene_a, 2);
  EXPECT_EQ(seq.clock, 5.0);  // the new scene has been visible for the whole fade
  const CosmosShaderValues w = cosmos_shader_values(seq, 0, 1);
  // With no fade running the shader gets a mix of 0, not the stored -1.
  EXPECT_EQ(w.mix, 0.0f);
  EXPECT_EQ(w.time_b, 0.0f);
}

TEST(CosmosSequencer, RandomNeverRepeats) {
  CosmosSequencer seq = fresh();
  const BoardSettings s = cosmos_settings(COSMOS_RANDOM, 1023);
  const std::vector<int> shown = shown_sequence(seq, s, 300 * 10);
  // Each change takes about 10 s, 5 s alone and 5 s of fade, so 3000 s gives nearly 300.
  ASSERT_GT(shown.size(), 250u);
  std::set<int> distinct;
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_NE(shown[i], shown[i - 1]);
    EXPECT_GE(shown[i], 1);
    EXPECT_LE(shown[i], 25);
    distinct.insert(shown[i]);
  }
  EXPECT_EQ(distinct.size(), 25u);
  // Also with only two scenes allowed: they alternate.
  CosmosSequencer two = fresh();
  // Bit 4 allows scenes 18 and 19. The list still begins with scene 1, which is shown until the
  // first fade ends.
  const std::vector<int> alt = shown_sequence(two, cosmos_settings(COSMOS_RANDOM, 1u << 4), 200);
  for (size_t i = 1; i < alt.size(); ++i) EXPECT_NE(alt[i], alt[i - 1]);
  EXPECT_GT(alt.size(), 10u);
}

TEST(CosmosSequencer, FixedThirtyActsAsTwentyFive) {
  CosmosSequencer seq = fresh();
  const BoardSettings s = cosmos_settings(COSMOS_FIXED, 1023, 10, 30);
  // Scene 1 is not the fixed one, so the first frame starts the fade and 5.5 s is enough to finish
  // it.
  run(seq, s, 5.5);
  EXPECT_EQ(seq.scene_a, 25);
  bool changed = false;
  run(seq, s, 100, [&] { changed = changed || cosmos_fading(seq) || seq.scene_a != 25; });
  EXPECT_FALSE(changed);
}

TEST(CosmosSequencer, StallAdvancesAQuarterSecond) {
  CosmosSequencer seq = fresh();
  const BoardSettings s = cosmos_settings(COSMOS_ORDERED, 1023, 45);
  step_cosmos(seq, s, 100.0, true, false);  // first frame after start: capped too
  EXPECT_NEAR(seq.clock, 0.25, 1e-9);
  // The previous frame time moved on to the full 100.0 despite the cap, so this frame adds 0.1 s.
  // Had it moved by only 0.25 s, the cap would apply again.
  step_cosmos(seq, s, 100.1, true, false);
  EXPECT_NEAR(seq.clock, 0.35, 1e-9);
  step_cosmos(seq, s, 110.1, true, false);  // a 10-second stall
  EXPECT_NEAR(seq.clock, 0.60, 1e-9);
  step_cosmos(seq, s, 109.0, true, false);  // a clock going backwards adds nothing
  EXPECT_NEAR(seq.clock, 0.60, 1e-9);
}

TEST(CosmosSequencer, ClockStandsWhenNotShown) {
  struct Case {
    bool on, seen, shot;
  };
  // One case for each reason to stand still: cosmos switched off, board not seen, screenshot being
  // taken.
  for (const Case& c : {Case{false, true, false}, Case{true, false, false}, Case{true, true, true}}) {
    CosmosSequencer seq = fresh();
    BoardSettings s = cosmos_settings(COSMOS_RANDOM, 3, 12, 7);
    s.cosmos_on = c.on;
    for (int i = 1; i <= 100; ++i) step_cosmos(seq, s, 0.1 * i, c.seen, c.shot);
    EXPECT_EQ(seq.clock, 0.0);
    EXPECT_EQ(seq.scene_a, 1);
    EXPECT_FALSE(cosmos_fading(seq));
    // The settings are still copied and the frame time followed.
    EXPECT_EQ(seq.mode, COSMOS_RANDOM);
    EXPECT_EQ(seq.cats, 3u);
    EXPECT_EQ(seq.duration, 12.0f);
    EXPECT_EQ(seq.fixed, 7u);
    // Following the time while standing still keeps the hidden span from counting as one long
    // frame when the cosmos is shown again.
    EXPECT_NEAR(seq.prev_time, 10.0, 1e-9);
  }
}

TEST(CosmosSequencer, SwitchingToFixedFadesWithinFiveSeconds) {
  CosmosSequencer seq = fresh();
  BoardSettings s = cosmos_settings(COSMOS_ORDERED, 1023, 10);
  // Scene 2 takes over at about 15 s with its clock at 5, so its 10 s end just after this point. A
  // longer run would land in the next fade.
  run(seq, s, 20);  // now on scene 2
  ASSERT_EQ(seq.scene_a, 2);
  ASSERT_FALSE(cosmos_fading(seq));
  s.cosmos_mode = COSMOS_FIXED;
  s.cosmos_fixed = 20;
  // One frame is enough: the step copies the new settings, finds scene 2 no longer allowed and
  // starts the fade without waiting for its time to end.
  step_cosmos(seq, s, seq.prev_time + 0.05, true, false);
  EXPECT_TRUE(cosmos_fading(seq));
  EXPECT_EQ(seq.scene_b, 20);
  run(seq, s, 5.0 + 0.05);  // five seconds of fade, give or take a frame of rounding
  EXPECT_EQ(seq.scene_a, 20);
  EXPECT_FALSE(cosmos_fading(seq));
}

TEST(CosmosSequencer, CategoriesChangedAwayFromTheCurrentScene) {
  CosmosSequencer seq = fresh();
  BoardSettings s = cosmos_settings(COSMOS_ORDERED, 1023, 45);
  run(seq, s, 3);
  ASSERT_EQ(seq.scene_a, 1);
  s.cosmos_cats = 1u << 6;  // nebula only
  // Only about 3 s of 45 have passed, so the fade comes from the changed mask and not from the
  // timer.
  step_cosmos(seq, s, seq.prev_time + 0.05, true, false);
  EXPECT_TRUE(cosmos_fading(seq));
  EXPECT_EQ(seq.scene_b, 21);
}

TEST(CosmosSequencer, NextButtonDuringAFadeDoesNothing) {
  CosmosSequencer seq = fresh();
  const BoardSettings s = cosmos_settings(COSMOS_RANDOM, 1023, 45);
  run(seq, s, 1);
  ASSERT_TRUE(press_next_scene(seq));
  const int b = seq.scene_b;
  const float seed_b = seq.seed_b;
  // Saved after the first press, which draws from the state itself; a refused press must draw
  // nothing, or later picks would change.
  const uint64_t rng = seq.rng;
  run(seq, s, 1);
  // Read after the second run, because the fade moves on with every frame.
  const float fade = seq.fade;
  EXPECT_FALSE(press_next_scene(seq));
  EXPECT_EQ(seq.scene_b, b);
  EXPECT_EQ(seq.seed_b, seed_b);
  EXPECT_EQ(seq.rng, rng);
  EXPECT_EQ(seq.fade, fade);
  EXPECT_NE(b, 1);
}

TEST(CosmosShaderText, StripLineComments) {
  // Text before a comment keeps its trailing space, lines left blank are dropped, and the result
  // has no final newline.
  EXPECT_EQ(strip_line_comments("a = 1; // note\n// 只有註解\n\n   \t\nb = 2;"), "a = 1; \nb = 2;");
  EXPECT_EQ(strip_line_comments("x // a // b\ny"), "x \ny");
  EXPECT_EQ(strip_line_comments("// 全部是註解\n//"), "");
  EXPECT_EQ(strip_line_comments("  keep  \n"), "  keep  ");
  // A carriage return counts as blank, so a line holding only spaces and \r goes too, while the
  // kept line retains its \r.
  EXPECT_EQ(strip_line_comments("x\r\n// c\r\n  \r\ny"), "x\r\ny");
}

TEST(CosmosShaderText, StoredAndPreparedTexts) {
  const std::string_view frag = cosmos_fragment_source();
  EXPECT_NE(frag.find("25 黑洞"), std::string_view::npos);
  EXPECT_NE(frag.find("uOff"), std::string_view::npos);
  // Every scene of the table is listed in the shader's scene comment.
  for (int i = 0; i < COSMOS_SCENE_COUNT; ++i) {
    EXPECT_NE(frag.find(std::to_string(i) + " " + SCENES[static_cast<size_t>(i)].zh), std::string_view::npos) << i;
  }
  const std::string prepared = prepared_fragment_source();
  EXPECT_EQ(prepared.rfind("#version 330 core\n", 0), 0u);
  EXPECT_EQ(prepared.find("//"), std::string::npos);
  EXPECT_TRUE(std::all_of(prepared.begin(), prepared.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
  EXPECT_NE(prepared.find("uniform vec2 uOff;"), std::string::npos);
  const std::string_view vert = cosmos_vertex_source();
  EXPECT_EQ(vert.rfind("#version 330 core\n", 0), 0u);
  EXPECT_NE(vert.find("gl_VertexID"), std::string_view::npos);
  // The points program: its fragment text is the cosmos toolkit followed by its own main().
  for (const std::string& text : {prepared_points_vertex_source(), prepared_points_fragment_source()}) {
    EXPECT_EQ(text.rfind("#version 330 core\n", 0), 0u);
    EXPECT_EQ(text.find("//"), std::string::npos);
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
    EXPECT_EQ(text.find("void main()"), text.rfind("void main()"));
  }
  EXPECT_NE(prepared_points_fragment_source().find("vec3 starInCell("), std::string::npos);
}

TEST(CosmosShaderText, LogBesideTheScreenshot) {
  namespace fs = std::filesystem;
  const test::TempDir tmp;
  const fs::path& dir = tmp.path();
  const std::string shot = (dir / "畫面.png").string();
  ASSERT_TRUE(write_cosmos_log(shot, "著色器編譯失敗：0:1(2): error"));
  const std::string text = test::read_file(shot + ".cosmos.log");
  EXPECT_EQ(text, "著色器編譯失敗：0:1(2): error");
  // The screenshot itself is never created, since only its path is used to name the log, so the
  // log is the one entry.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporary left
  // A folder that does not exist: nothing written, no failure beyond the result.
  EXPECT_FALSE(write_cosmos_log((dir / "沒有" / "x.png").string(), "x"));
}

}  // namespace
}  // namespace lingban
