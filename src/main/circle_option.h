// The "--circle" option of batch export: "x,y,d,text;x,y,d,text;…", and the repair of values
// that cannot be drawn. Nothing fails: malformed items are skipped, endless values replaced.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

struct CircleList {
  std::vector<Circle> circles;
  std::vector<std::string> notes;  // the report's notes ("註：…\n")
};

// The well-formed items of the list, in order: four parts separated by "," (or by the full-width
// "，" and "、", as in the fixed text), the first three numbers in the program's syntax (spaces
// around them allowed), the fourth the text as written. Notes: an empty list, the items that are
// not understood (skipped; the first few quoted), circles without text.
CircleList parse_circle_list(std::string_view list);

// Values the page cannot hold: a position goes to the nearest board edge, a diameter larger than
// the board area's shorter side or CIRCLE_D_MAX (endless ones included) becomes the smaller of
// the two, a negative endless one 0. Only circles from index `first` on are looked at. Returns the report's notes ("註：…\n"),
// also for diameters below the smallest the layout draws.
std::vector<std::string> tame_circles(std::vector<Circle>& circles, size_t first, const BoardSettings& s,
                                      LayoutMode mode);

}  // namespace lingban
