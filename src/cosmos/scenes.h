// The catalogue of cosmos scenes and the categories a user can switch on and off.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace lingban {

struct CosmosScene {
  const char* zh;    // Chinese name
  const char* en;    // English name
  int category;      // bit of cosmos_cats that enables it; -1 for the starfield
};

inline constexpr int COSMOS_SCENE_COUNT = 26;
inline constexpr int COSMOS_LAST_SCENE = COSMOS_SCENE_COUNT - 1;

// The index is the scene number the shader receives.
inline constexpr std::array<CosmosScene, COSMOS_SCENE_COUNT> SCENES = {{
    {"星空", "Starfield", -1},
    {"太陽", "Sun", 0},
    {"水星", "Mercury", 1},
    {"金星", "Venus", 1},
    {"地球", "Earth", 2},
    {"月球", "Moon", 2},
    {"火星", "Mars", 1},
    {"木星", "Jupiter", 1},
    {"土星", "Saturn", 1},
    {"天王星", "Uranus", 1},
    {"海王星", "Neptune", 1},
    {"冥王星", "Pluto", 1},
    {"比鄰星 b", "Proxima Centauri b", 3},
    {"TRAPPIST-1e", "TRAPPIST-1e", 3},
    {"克卜勒-452b", "Kepler-452b", 3},
    {"HD 189733 b", "HD 189733 b", 3},
    {"巨蟹座 55 e", "55 Cancri e", 3},
    {"飛馬座 51 b", "51 Pegasi b", 3},
    {"小行星帶", "Asteroid Belt", 4},
    {"流星雨", "Meteor Shower", 4},
    {"銀河", "Milky Way", 5},
    {"星雲", "Nebula", 6},
    {"仙女座星系", "Andromeda Galaxy", 7},
    {"星系團", "Galaxy Cluster", 8},
    {"深空", "Deep Field", 8},
    {"黑洞", "Black Hole", 9},
}};

struct CosmosCategory {
  const char* label;
  const char* description;
};

inline constexpr int COSMOS_CATEGORY_COUNT = 10;
inline constexpr uint32_t COSMOS_ALL_CATEGORIES = (1u << COSMOS_CATEGORY_COUNT) - 1;  // "全選"
inline constexpr uint32_t COSMOS_NO_CATEGORIES = 0;                                    // "全關"

// Bit k of cosmos_cats enables CATEGORIES[k].
inline constexpr std::array<CosmosCategory, COSMOS_CATEGORY_COUNT> COSMOS_CATEGORIES = {{
    {"太陽", "日冕與日珥"},
    {"行星", "水金火木土天海冥"},
    {"地球與月球", "地球、月球"},
    {"系外行星", "六顆已知行星的想像"},
    {"小行星與流星", "小行星帶、流星雨"},
    {"銀河", "我們的銀河"},
    {"星雲", "彩色雲氣"},
    {"銀河外星系", "仙女座星系"},
    {"星系團與深空", "星系團、深空"},
    {"黑洞", "吸積盤與光子環"},
}};

// Playing modes (cosmos_mode): labels of the radio buttons and their hover texts.
inline constexpr std::array<const char*, 3> COSMOS_MODE_LABELS = {"有序", "隨機", "固定"};
inline constexpr std::array<const char*, 3> COSMOS_MODE_TOOLTIPS = {
    "照「太陽→行星→地球月球→系外行星→小行星→銀河→星雲→仙女座→星系團→黑洞」的順序",
    "每次隨機挑一個（不會連續同一個）",
    "一直停在選的那一個",
};

// "{Chinese}　{English}" (ideographic space), as in the fixed-scene list and the scene caption.
// Indices above the last scene name the last scene.
std::string scene_label(int index);

// Hover text of category k: "{description}：{names of its scenes joined with 、}".
std::string category_tooltip(int k);

}  // namespace lingban
