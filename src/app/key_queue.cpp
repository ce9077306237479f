#include "app/key_queue.h"

#include <imgui.h>

#include <algorithm>
#include <iterator>

namespace lingban {

namespace {

// GLFW's key codes of the modifier keys (GLFW_KEY_LEFT_SHIFT … GLFW_KEY_RIGHT_SUPER); this file
// stays free of the window library.
constexpr int LEFT_SHIFT = 340, LEFT_CONTROL = 341, LEFT_ALT = 342, LEFT_SUPER = 343;
constexpr int RIGHT_SHIFT = 344, RIGHT_CONTROL = 345, RIGHT_ALT = 346, RIGHT_SUPER = 347;

bool key_in_table(const ImGuiIO& io, int key) { return key >= 0 && key < static_cast<int>(std::size(io.KeysDown)); }

bool held(const ImGuiIO& io, int key) { return key_in_table(io, key) && io.KeysDown[key]; }

}  // namespace

std::vector<KeyEvent> KeyQueue::take_frame() {
  std::vector<KeyEvent> frame;
  std::vector<int> changed;  // keys pressed or released in this frame
  while (!waiting_.empty()) {
    const KeyEvent& e = waiting_.front();
    if (e.kind == KeyEvent::Character) {
      if (!changed.empty()) break;
    } else if (std::find(changed.begin(), changed.end(), e.key) != changed.end()) {
      break;
    } else {
      changed.push_back(e.key);
    }
    frame.push_back(e);
    waiting_.pop_front();
  }
  return frame;
}

void give_keys_to_toolkit(const std::vector<KeyEvent>& events, ImGuiIO& io) {
  for (const KeyEvent& e : events) {
    if (e.kind == KeyEvent::Character) {
      io.AddInputCharacter(e.code_point);
    } else if (key_in_table(io, e.key)) {
      io.KeysDown[e.key] = e.kind == KeyEvent::Press;
    }
  }
  io.KeyCtrl = held(io, LEFT_CONTROL) || held(io, RIGHT_CONTROL);
  io.KeyShift = held(io, LEFT_SHIFT) || held(io, RIGHT_SHIFT);
  io.KeyAlt = held(io, LEFT_ALT) || held(io, RIGHT_ALT);
#ifdef _WIN32
  io.KeySuper = false;  // the Windows key is the system's, as the toolkit's own GLFW layer has it
#else
  io.KeySuper = held(io, LEFT_SUPER) || held(io, RIGHT_SUPER);
#endif
}

}  // namespace lingban
