// The board font's "does this character have a glyph" query, as the generator sees it.
#pragma once

#include <cstdint>
#include <functional>

namespace lingban {
using HasGlyph = std::function<bool(uint32_t code_point)>;
}
