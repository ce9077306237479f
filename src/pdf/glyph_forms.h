// Glyph outlines as PDF form XObjects for the vector pages: one form per character and look
// (with or without the bold stroke), written once and drawn wherever the character stands
// with a matrix that scales, turns and places it. A form paints in the colour in force where it
// is drawn. Paths are in em units (GLYPH_EM per em, origin at the centre of the ink box, y
// downward), filled with the non-zero rule like the raster drawing. Nothing here fails: a
// character without an outline gets no form and is not drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "pdf/pdf_objects.h"
#include "raster/glyph_paths.h"

namespace lingban {

class GlyphForms {
 public:
  // `stroke_em`: the bold stroke's width in em units (0: none), round joins and butt caps.
  GlyphForms(GlyphPaths& paths, double stroke_em) : paths_(paths), stroke_em_(stroke_em) {}
  // The resource name ("G0", "G1", ...) of the character's form, reserving its object in `pdf`
  // on first use; empty when the font has no outline for it.
  std::string name(uint32_t code_point, bool stroked, PdfObjects& pdf);
  // Writes every form handed out so far.
  void write(PdfObjects& pdf) const;
  // "/G0 12 0 R /G1 13 0 R ..." for the page resources.
  std::string resource_entries() const;

 private:
  struct Form {
    size_t index = 0, object = 0;
  };
  GlyphPaths& paths_;
  double stroke_em_ = 0;
  std::map<std::pair<uint32_t, bool>, Form> forms_;
};

// The path operators of a glyph path (m, l, c, h) in em units with one decimal.
void append_glyph_path(std::string& out, const GlyphPaths::Path& path);

}  // namespace lingban
