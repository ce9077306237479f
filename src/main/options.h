// The command line: the choice of road. Option lookup, which the window's start-up options share,
// is in settings/command_line.h. Nothing here fails.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/board_settings.h"
#include "settings/command_line.h"

namespace lingban {

enum class Road { SelfCheck, Help, Version, BatchExport, Interactive };

struct RoadChoice {
  Road road = Road::Interactive;
  LayoutMode export_mode = LayoutMode::Poster;  // for BatchExport
  bool operator==(const RoadChoice&) const = default;
};

// "--selftest" anywhere wins; then "--help", then "--version" (each anywhere); then "--export"
// followed by a mode word ("single", "screen", any other word → poster); otherwise the window.
RoadChoice choose_road(const std::vector<std::string>& args);

}  // namespace lingban
