// Key presses, key releases and typed characters kept in the order the window system reported
// them and handed to the toolkit a frame at a time. The toolkit reads each key's state once a
// frame, so a press and its release arriving within one frame (an on-screen keyboard, a remote
// desktop, xdotool's `key`) would cancel out and the key be lost; here the release waits for the
// next frame instead. Pure bookkeeping, no window; nothing here fails.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

struct ImGuiIO;

namespace lingban {

struct KeyEvent {
  enum Kind : uint8_t { Press, Release, Character } kind = Press;
  int key = 0;              // Press and Release: the window system's key code
  uint32_t code_point = 0;  // Character: the typed character
  bool operator==(const KeyEvent&) const = default;
};

class KeyQueue {
 public:
  void push(const KeyEvent& e) { waiting_.push_back(e); }
  // The events of one frame, in their order: the waiting events up to, not including, the first
  // that has to wait for the next frame. That is a press or release of a key already pressed or
  // released in this frame (the toolkit would see only the last state), and a character after
  // a press or release of this frame (the toolkit takes a frame's characters before its keys,
  // so the character would overtake the key).
  std::vector<KeyEvent> take_frame();
  // Whether events wait for a later frame.
  bool empty() const { return waiting_.empty(); }

 private:
  std::deque<KeyEvent> waiting_;
};

// Hands one frame's events to the toolkit: key state (io.KeysDown, and Ctrl, Shift, Alt and
// Super from the keys for them, key codes as GLFW numbers them) and characters (in order). Key
// codes outside the toolkit's key table are skipped.
void give_keys_to_toolkit(const std::vector<KeyEvent>& events, ImGuiIO& io);

}  // namespace lingban
