// The interface font: a Traditional Chinese face found through the system's font service
// (platform/font_match.h: find_interface_font), put into the toolkit's font atlas at the
// text sizes in use, holding exactly the characters needed, and rebuilt between frames when new
// characters or sizes appear.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/ui_glyphs.h"
#include "platform/font_match.h"
#include "platform/mapped_file.h"

struct ImFont;

namespace lingban {

// Text sizes in points.
inline constexpr float TEXT_SMALL = 12;
inline constexpr float TEXT_BODY = 15;
inline constexpr float TEXT_HEADING = 20;
// Sizes built from the start: small, the poster's sheet labels, body, large buttons, headings.
inline constexpr float INITIAL_TEXT_SIZES[] = {12, 13, 15, 17, 20};

// Pixels of the toolkit's coordinates per point (the window's content scale); 1 until set.
float ui_scale();
void set_ui_scale(float scale);
// A length in points in the toolkit's coordinates.
inline float pt(float points) { return points * ui_scale(); }

class UiFonts {
 public:
  // The toolkit's allocator that lets every size share the mapped font file. Call before the
  // toolkit's context is created.
  static void install_allocator();
  // Finds and maps the interface font; without one the toolkit's own font is used.
  // raster_scale = physical pixels per point (glyphs are rasterised at that size);
  // layout_scale = toolkit units per point (the same on X11; 1 where the toolkit works in points).
  void init(float raster_scale, float layout_scale);
  ~UiFonts();

  GlyphSet& glyphs() { return glyphs_; }
  // Adds the characters of a text that will be shown; a new one schedules a rebuild.
  void note(std::string_view utf8) { dirty_ |= glyphs_.note(utf8); }
  void note_code_point(uint32_t cp) { dirty_ |= glyphs_.note_code_point(cp); }

  // The font for a size in points: that size when built, else the nearest built one (the size is
  // then added at the next rebuild).
  ImFont* at(float points);
  ImFont* body() { return at(TEXT_BODY); }

  bool needs_rebuild() const { return dirty_; }
  // Rebuilds the atlas and its texture. Call between frames, with the toolkit's GL backend ready.
  void rebuild();
  // The atlas alone (no texture): what a rebuild costs besides the upload.
  void build_atlas();
  // Milliseconds the last rebuild took.
  double last_build_ms() const { return last_build_ms_; }
  const std::optional<FontMatch>& file() const { return file_; }

 private:
  float raster_scale_ = 1;
  float layout_scale_ = 1;
  std::optional<FontMatch> file_;
  // The font file, mapped read-only (the atlas builder only reads it).
  MappedFile mapping_;
  const unsigned char* bytes_ = nullptr;
  size_t size_ = 0;
  GlyphSet glyphs_;
  std::vector<uint32_t> ranges_;  // the atlas's ImWchar (32 bits: see cmake/imgui.cmake)
  // Size in tenths of a point → font in the current atlas (nullptr until built).
  std::map<int, ImFont*> fonts_;
  bool dirty_ = true;
  double last_build_ms_ = 0;
};

}  // namespace lingban
