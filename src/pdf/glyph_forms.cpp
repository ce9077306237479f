/*
 * Hands out a numbered form for each pair of character and look, then writes them all in one pass.
 * name() reserves the object and records it in forms_; write() looks the outlines up again by code
 * point and fills the reserved objects; resource_entries() ties the names to those objects.
 * PdfObjects aborts on a number written twice, so write() belongs once, after the last name().
 */
#include "pdf/glyph_forms.h"

#include <algorithm>
#include <limits>

namespace lingban {

namespace {

void point(std::string& out, const double* xy) {
  append_number(out, xy[0], 1);
  out += ' ';
  append_number(out, xy[1], 1);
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

std::string GlyphForms::name(uint32_t code_point, bool stroked, PdfObjects& pdf) {
  // A stroke width of zero folds the bold look into the plain one, so both share one form.
  const bool with_stroke = stroked && stroke_em_ > 0;
  const auto key = std::make_pair(code_point, with_stroke);
  if (auto it = forms_.find(key); it != forms_.end()) return "G" + std::to_string(it->second.index);
  if (!paths_.get(code_point)) return {};
  // The index is the map's size before insertion and entries are not erased, so the names run on
  // without gaps.
  const Form form{forms_.size(), pdf.reserve()};
  forms_.emplace(key, form);
  return "G" + std::to_string(form.index);
}

void GlyphForms::write(PdfObjects& pdf) const {
  for (const auto& [key, form] : forms_) {
    const GlyphPaths::Path* path = paths_.find(key.first);
    if (!path) continue;  // cannot happen: a form is only handed out for a fetched path
    double x0 = std::numeric_limits<double>::max(), y0 = x0, x1 = -x0, y1 = -x0;
    for (size_t i = 0; i + 1 < path->xy.size(); i += 2) {
      x0 = std::min(x0, path->xy[i]);
      x1 = std::max(x1, path->xy[i]);
      y0 = std::min(y0, path->xy[i + 1]);
      y1 = std::max(y1, path->xy[i + 1]);
    }
    // The box holds the control points (so the curves) and the stroke beyond them.
    const double grow = (key.second ? stroke_em_ : 0) + 2;
    std::string ops;
    if (key.second) {
      append_number(ops, stroke_em_, 2);
      ops += " w 1 j 0 J\n";
    }
    append_glyph_path(ops, *path);
    // B fills and strokes the path with the pen set above; f fills it alone.
    ops += key.second ? "B" : "f";
    std::string dict = "/Type /XObject /Subtype /Form /BBox [";
    for (double v : {x0 - grow, y0 - grow, x1 + grow, y1 + grow}) {
      append_number(dict, v, 1);
      dict += ' ';
    }
    // Turns the space left after the fourth number into the closing bracket.
    dict.back() = ']';
    pdf.put_stream(form.object, dict, ops);
  }
}

std::string GlyphForms::resource_entries() const {
  std::string s;
  // The map is ordered by code point, so entries are sorted back by index: if U+4E00 is named
  // first and U+0041 second, the map yields G1 before G0.
  std::vector<std::pair<size_t, size_t>> by_index;
  for (const auto& [key, form] : forms_) by_index.emplace_back(form.index, form.object);
  std::sort(by_index.begin(), by_index.end());
  for (const auto& [index, object] : by_index) {
    s += "/G" + std::to_string(index) + " " + std::to_string(object) + " 0 R ";
  }
  return s;
}

}  // namespace lingban
