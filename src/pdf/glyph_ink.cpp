/*
 * Converts outlines to path operators on demand and keeps the text by code point. path() asks its
 * own map first, then the outline cache, and formats only on a miss.
 */
#include "pdf/glyph_ink.h"

#include "pdf/pdf_objects.h"

namespace lingban {

namespace {

void point(std::string& out, const double* xy) {
  append_number(out, xy[0], 0);
  out += ' ';
  append_number(out, xy[1], 0);
  out += ' ';
}

}  // namespace

void append_glyph_path(std::string& out, const GlyphPaths::Path& path) {
  const double* xy = path.xy.data();
  for (PathVerb v : path.verbs) {
    switch (v) {
      case PathVerb::Move:
        point(out, xy);
        xy += 2;
        out += "m\n";
        break;
      case PathVerb::Line:
        point(out, xy);
        xy += 2;
        out += "l\n";
        break;
      case PathVerb::Cubic:
        for (int k = 0; k < 3; ++k, xy += 2) point(out, xy);
        out += "c\n";
        break;
      case PathVerb::Close:
        out += "h\n";
        break;
      case PathVerb::Quad:  // never in a ready path
        break;
    }
  }
}

const std::string* GlyphInk::path(uint32_t code_point) {
  if (auto it = text_.find(code_point); it != text_.end()) return &it->second;
  const GlyphPaths::Path* p = paths_.get(code_point);
  // A missing outline is not remembered here, so a later request asks paths_ again.
  if (!p) return nullptr;
  // Elements of an unordered_map stay put when it rehashes, so pointers returned earlier remain
  // valid.
  std::string& text = text_[code_point];
  append_glyph_path(text, *p);
  return &text;
}

}  // namespace lingban
