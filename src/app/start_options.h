// The window's start-up options read from the command line (see settings/command_line.h for how an option
// and its value are found). Reading never fails: a missing or invalid value leaves its field unset
// (the shot delay: 0; a value outside 0..60 is clamped into it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

// Start-up overrides of the window, forwarded as read (the application clamps them).
struct StartOptions {
  std::optional<uint64_t> cosmos_scene;  // "--cosmos N": fixed cosmos scene min(N, 25)
  std::optional<uint64_t> halo_level;    // "--halo N": halo level min(N, 2)
  std::optional<std::string> shot_path;  // "--shot PATH": save a picture of the window and close
  std::optional<float> halo_len;         // "--halo-len X": halo length, clamped to 0..10
  std::optional<float> paper;            // "--paper X": paper strength, clamped to 0..1
  bool circle_page = false;              // "--circle-page": circle editor open at start-up
  std::optional<LayoutMode> mode;        // "--mode single|screen|other": replaces the saved mode
  bool fullscreen = false;               // "--fullscreen": the full-screen view from the first frame
  std::optional<uint64_t> monitor;       // "--monitor N": the monitor (from 1) the full-screen view opens on
  std::optional<uint64_t> seed;          // "--seed N": the board's seed, read as the settings file reads it
  double shot_delay = 0;                 // "--shot-delay S": seconds (0..60) before the picture
  bool operator==(const StartOptions&) const = default;
};

// `args` is the command line without the program path.
StartOptions parse_start_options(const std::vector<std::string>& args);

}  // namespace lingban
