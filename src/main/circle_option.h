// The "--circle" option of batch export: "x,y,d,text;x,y,d,text;…", and the repair of values
// that cannot be drawn. Nothing fails: malformed items are skipped, endless values replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

// The well-formed items of the list, in order: four comma-separated parts, the first three
// numbers in the program's syntax (spaces around them allowed), the fourth the text as written.
std::vector<Circle> parse_circle_list(std::string_view list);

// Infinite circle values cannot be drawn: a position goes to the nearest board edge, an endless
// diameter becomes one that covers the whole board area, a negative endless one 0. Only circles
// from index `first` on are looked at. Returns the report's notes ("註：…\n"), also for diameters
// below the smallest the layout draws.
std::vector<std::string> tame_circles(std::vector<Circle>& circles, size_t first, const BoardSettings& s,
                                      LayoutMode mode);

}  // namespace lingban
