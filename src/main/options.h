// The command line: option lookup, the window's start-up options and the choice of road.
//
// `args` everywhere is the command line without argument 0 (the program path). Every option
// test compares whole arguments, case-sensitively. An option that takes a value uses the
// argument right after its first occurrence; as the last argument it counts as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

// True when some argument equals `option`.
bool has_option(const std::vector<std::string>& args, std::string_view option);
// The argument after the first occurrence of `option`, or nothing.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view option);
// The option's value read with the program's number syntax; nothing when absent or invalid.
std::optional<uint64_t> option_u64(const std::vector<std::string>& args, std::string_view option);
std::optional<uint32_t> option_u32(const std::vector<std::string>& args, std::string_view option);
std::optional<float> option_f32(const std::vector<std::string>& args, std::string_view option);

// Start-up overrides of the window, forwarded as read (the application clamps them).
struct StartOptions {
  std::optional<uint64_t> cosmos_scene;  // "--cosmos N": fixed cosmos scene min(N, 25)
  std::optional<uint64_t> halo_level;    // "--halo N": halo level min(N, 2)
  std::optional<std::string> shot_path;  // "--shot PATH": save a picture of the window and close
  std::optional<float> halo_len;         // "--halo-len X": halo length, clamped to 0..10
  std::optional<float> paper;            // "--paper X": paper strength, clamped to 0..1
  bool circle_page = false;              // "--circle-page": circle editor open at start-up
  std::optional<LayoutMode> mode;        // "--mode single|screen|other": replaces the saved mode
  bool operator==(const StartOptions&) const = default;
};

StartOptions parse_start_options(const std::vector<std::string>& args);

enum class Road { SelfCheck, BatchExport, Interactive };

struct RoadChoice {
  Road road = Road::Interactive;
  LayoutMode export_mode = LayoutMode::Poster;  // for BatchExport
  bool operator==(const RoadChoice&) const = default;
};

// "--selftest" anywhere wins; then "--export" followed by a mode word ("single", "screen", any
// other word → poster); otherwise the window.
RoadChoice choose_road(const std::vector<std::string>& args);

}  // namespace lingban
