/*
 * Builds display texts from the constant scene and category tables, clamping the index for each
 * table lookup.
 */
#include "cosmos/scenes.h"

#include <algorithm>

namespace lingban {

std::string scene_label(int index) {
  // A negative index gives scene 0.
  const CosmosScene& s = SCENES[static_cast<size_t>(std::clamp(index, 0, COSMOS_LAST_SCENE))];
  return std::string(s.zh) + "\u3000" + s.en;
}

std::string category_tooltip(int k) {
  std::string names;
  for (const CosmosScene& s : SCENES) {
    // The starfield's category is -1, so no category from 0 up lists it.
    if (s.category != k) continue;
    if (!names.empty()) names += "、";
    names += s.zh;
  }
  const CosmosCategory& c = COSMOS_CATEGORIES[static_cast<size_t>(std::clamp(k, 0, COSMOS_CATEGORY_COUNT - 1))];
  return std::string(c.description) + "：" + names;
}

}  // namespace lingban
