// Keys and characters handed to the toolkit a frame at a time: a press and its release sent
// within one frame (an on-screen keyboard, a remote desktop, xdotool's `key`) both count, chords
// such as Ctrl+A reach the text box, and typed characters keep their place among the keys.
#include <gtest/gtest.h>

#include <GLFW/glfw3.h>  // key codes only
#include <imgui.h>
#include <imgui_stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/key_queue.h"

namespace lingban {

static void PrintTo(const KeyEvent& e, std::ostream* os) {
  if (e.kind == KeyEvent::Character) {
    *os << "character U+" << std::hex << e.code_point << std::dec;
  } else {
    *os << (e.kind == KeyEvent::Press ? "press " : "release ") << e.key;
  }
}

namespace {

KeyEvent press(int key) { return {KeyEvent::Press, key, 0}; }
KeyEvent release(int key) { return {KeyEvent::Release, key, 0}; }
KeyEvent character(char32_t c) { return {KeyEvent::Character, 0, static_cast<uint32_t>(c)}; }
void tap(KeyQueue& q, int key) {
  q.push(press(key));
  q.push(release(key));
}

// The frames a queue is handed out in, until it is empty (at most 100).
std::vector<std::vector<KeyEvent>> frames_of(KeyQueue& q) {
  std::vector<std::vector<KeyEvent>> frames;
  while (!q.empty() && frames.size() < 100) frames.push_back(q.take_frame());
  return frames;
}

// A key changes once a frame: after its press, its release waits for the next frame, and after
// that release, the next press (the toolkit would take a release and press in one frame for a
// key held on).
TEST(KeyQueue, AKeyChangesOnceAFrameAndTheOrderStays) {
  KeyQueue q;
  for (int i = 0; i < 3; ++i) tap(q, GLFW_KEY_BACKSPACE);
  const auto frames = frames_of(q);
  const std::vector<std::vector<KeyEvent>> expected = {
      {press(GLFW_KEY_BACKSPACE)}, {release(GLFW_KEY_BACKSPACE)}, {press(GLFW_KEY_BACKSPACE)},
      {release(GLFW_KEY_BACKSPACE)}, {press(GLFW_KEY_BACKSPACE)}, {release(GLFW_KEY_BACKSPACE)}};
  EXPECT_EQ(frames, expected);
  EXPECT_TRUE(q.take_frame().empty()) << "nothing left";
}

TEST(KeyQueue, DifferentKeysShareAFrameAndACharacterWaitsForTheKeysBeforeIt) {
  KeyQueue q;
  // Ctrl+A, then "x" typed, then a tap of BackSpace, as a remote desktop sends them at once.
  q.push(press(GLFW_KEY_LEFT_CONTROL));
  tap(q, GLFW_KEY_A);
  q.push(release(GLFW_KEY_LEFT_CONTROL));
  q.push(character(U'x'));
  tap(q, GLFW_KEY_BACKSPACE);
  const auto frames = frames_of(q);
  const std::vector<std::vector<KeyEvent>> expected = {
      {press(GLFW_KEY_LEFT_CONTROL), press(GLFW_KEY_A)},
      {release(GLFW_KEY_A), release(GLFW_KEY_LEFT_CONTROL)},
      {character(U'x'), press(GLFW_KEY_BACKSPACE)},
      {release(GLFW_KEY_BACKSPACE)}};
  EXPECT_EQ(frames, expected);
}

TEST(KeyQueue, CharactersAloneAllGoInOneFrame) {
  KeyQueue q;
  for (char32_t c : std::u32string(U"靈板ab")) q.push(character(c));
  const auto frames = frames_of(q);
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].size(), 4u);
}

// A text box in a toolkit without a window: the keys of the GLFW layer mapped as it maps them.
struct TextBoxFixture : ::testing::Test {
  std::string value;
  KeyQueue queue;
  bool focus = true;

  void SetUp() override {
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.DisplaySize = ImVec2(600, 400);
    io.DeltaTime = 1.0f / 60;
    io.KeyMap[ImGuiKey_Backspace] = GLFW_KEY_BACKSPACE;
    io.KeyMap[ImGuiKey_A] = GLFW_KEY_A;
    io.KeyMap[ImGuiKey_LeftArrow] = GLFW_KEY_LEFT;
    unsigned char* px = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&px, &w, &h);
    for (int i = 0; i < 3; ++i) frame();  // the box takes the keyboard
  }
  void TearDown() override { ImGui::DestroyContext(); }

  void frame() {
    give_keys_to_toolkit(queue.take_frame(), ImGui::GetIO());
    ImGui::NewFrame();
    ImGui::Begin("test");
    if (focus) ImGui::SetKeyboardFocusHere();
    focus = false;
    ImGui::InputText("##t", &value);
    ImGui::End();
    ImGui::EndFrame();
  }
  // Frames until the queue is empty, and one more (at most 100).
  void run() {
    for (int i = 0; i < 100 && !queue.empty(); ++i) frame();
    frame();
  }
};

TEST_F(TextBoxFixture, EightBackSpacesSentAtOnceDeleteEightCharacters) {
  for (char32_t c : std::u32string(U"雲箋靈板abcdef")) queue.push(character(c));
  run();
  ASSERT_EQ(value, "雲箋靈板abcdef");
  for (int i = 0; i < 8; ++i) tap(queue, GLFW_KEY_BACKSPACE);
  run();
  EXPECT_EQ(value, "雲箋");
}

TEST_F(TextBoxFixture, CtrlASentWithoutHoldTimeSelectsAll) {
  for (char32_t c : std::u32string(U"是否吉凶")) queue.push(character(c));
  run();
  queue.push(press(GLFW_KEY_LEFT_CONTROL));
  tap(queue, GLFW_KEY_A);
  queue.push(release(GLFW_KEY_LEFT_CONTROL));
  tap(queue, GLFW_KEY_BACKSPACE);
  run();
  EXPECT_EQ(value, "");
}

TEST_F(TextBoxFixture, TypedCharactersAndKeysInOneFrameKeepTheirOrder) {
  // "ab", BackSpace, "c", Left, "d": typed and tapped faster than the frames.
  queue.push(character(U'a'));
  queue.push(character(U'b'));
  tap(queue, GLFW_KEY_BACKSPACE);
  queue.push(character(U'c'));
  tap(queue, GLFW_KEY_LEFT);
  queue.push(character(U'd'));
  run();
  EXPECT_EQ(value, "adc");
}

}  // namespace
}  // namespace lingban
