/*
 * Builds the PDF from numbered objects, reserving numbers first so that pages can refer to the
 * tree and resources whose contents are put last. One set of glyph and font tools serves all
 * pages. Drawing a page requests text codes from the fonts, so the fonts are counted and written
 * only after the page loop.
 */
#include "pdf/vector_pdf.h"

#include <charconv>
#include <string>

#include "pdf/glyph_ink.h"
#include "pdf/pdf_font.h"
#include "pdf/pdf_objects.h"
#include "pdf/pdf_writer.h"
#include "pdf/vector_page.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {

namespace {

// A page size in points with three decimals, as the raster PDF writes it.
std::string points_text(float mm) {
  char buf[64];
  // The conversion ignores the locale, so the decimal mark is a point, as PDF syntax needs: 210 mm
  // becomes 595.276. It writes no terminator, hence the string ends at res.ptr.
  const auto res = std::to_chars(buf, buf + sizeof buf, mm_to_points(mm), std::chars_format::fixed, 3);
  return std::string(buf, res.ptr);
}

}  // namespace

std::vector<SheetSpec> pdf_page_specs(bool a3, bool single, bool one_page, float dpi) {
  if (one_page && !single) return {poster_page_spec(a3, dpi)};
  std::vector<SheetSpec> specs;
  for (size_t i = 0; i < sheet_count(single); ++i) specs.push_back(sheet_spec(a3, single, dpi, i));
  return specs;
}

std::vector<uint8_t> render_vector_pdf(const Board& board, float bold, const std::vector<SheetSpec>& pages,
                                       const OutlineSource& outlines) {
  PdfObjects pdf;
  const size_t catalog = pdf.reserve(), tree = pdf.reserve(), resources = pdf.reserve();
  GlyphPaths paths(outlines);
  GlyphInk ink(paths);
  TextLayerFonts fonts;
  VectorPageTools tools{ink, fonts};
  std::string kids;
  for (const SheetSpec& sheet : pages) {
    const size_t page = pdf.reserve(), content = pdf.reserve();
    pdf.put_stream(content, "", vector_page_content(board, bold, sheet, tools));
    pdf.put(page, "<< /Type /Page /Parent " + std::to_string(tree) + " 0 R /MediaBox [0 0 " +
                      points_text(sheet.width_mm) + " " + points_text(sheet.height_mm) + "] /Contents " +
                      std::to_string(content) + " 0 R /Resources " + std::to_string(resources) + " 0 R >>");
    // The space goes only between references, and the order of the kids is the page order.
    if (!kids.empty()) kids += ' ';
    kids += std::to_string(page);
    kids += " 0 R";
  }
  std::vector<size_t> font_numbers;
  std::string font_entries;
  for (size_t f = 0; f < fonts.font_count(); ++f) {
    font_numbers.push_back(pdf.reserve());
    // The name must carry the same index that write_text puts before Tf in the page streams, so
    // font 0 is /T0 in both places.
    font_entries += "/T" + std::to_string(f) + " " + std::to_string(font_numbers.back()) + " 0 R ";
  }
  fonts.write(pdf, font_numbers);
  // Pages share this one dictionary, so it lists the fonts used on any of them.
  pdf.put(resources, "<< /Font << " + font_entries + ">> >>");
  pdf.put(tree, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  pdf.put(catalog, "<< /Type /Catalog /Pages " + std::to_string(tree) + " 0 R >>");
  return pdf.finish(catalog);
}

std::vector<uint8_t> render_vector_pdf(const Board& board, float bold, const std::vector<SheetSpec>& pages,
                                       const GlyphRasterizer& font) {
  return render_vector_pdf(board, bold, pages, outline_source(font));
}

}  // namespace lingban
