// The raster PDF's image streams, made of pieces compressed side by side: for every raster
// product the new file's images decode to exactly the pixels of a file written the old way (each
// page's grey samples as one whole zlib stream), both by zlib here and by poppler's pdfimages.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "board_test_support.h"
#include "pdf/pdf_export.h"
#include "pdf/pdf_writer.h"
#include "pdf/poster_page_pdf.h"
#include "raster/deflate_chunks.h"
#include "raster/page_images.h"
#include "raster/pixel_convert.h"
#include "raster/tiles.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

struct GreyImage {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> samples;
  size_t stream_bytes = 0;
};

// Every image XObject of the file in order, its stream inflated by zlib (which checks the
// Adler-32 of the whole stream).
std::vector<GreyImage> images_of(const std::vector<uint8_t>& pdf) {
  const std::string text(pdf.begin(), pdf.end());
  const std::regex dict(
      "/Subtype /Image /Width ([0-9]+) /Height ([0-9]+) /ColorSpace /DeviceGray "
      "/BitsPerComponent 8 /Filter /FlateDecode /Length ([0-9]+) >>\nstream\n");
  std::vector<GreyImage> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), dict); it != std::sregex_iterator(); ++it) {
    GreyImage im;
    im.width = uint32_t(std::stoul((*it)[1]));
    im.height = uint32_t(std::stoul((*it)[2]));
    im.stream_bytes = std::stoul((*it)[3]);
    const size_t at = size_t(it->position() + it->length());
    EXPECT_LE(at + im.stream_bytes, pdf.size());
    im.samples.resize(size_t{im.width} * im.height + 1);
    uLongf n = uLongf(im.samples.size());
    EXPECT_EQ(uncompress(im.samples.data(), &n, pdf.data() + at, uLong(im.stream_bytes)), Z_OK);
    im.samples.resize(n);
    out.push_back(std::move(im));
  }
  return out;
}

// The file as the program wrote it before its images were cut into pieces: every page's grey
// samples compressed whole, in one pass.
std::vector<uint8_t> whole_stream_pdf(const std::vector<PageImage>& pages) {
  std::vector<PdfPage> out;
  for (const PageImage& p : pages) {
    PdfPage page;
    page.width_px = p.image.width;
    page.height_px = p.image.height;
    page.width_mm = p.width_mm;
    page.height_mm = p.height_mm;
    page.zlib_samples = zlib_compress(grey_samples(p));
    out.push_back(std::move(page));
  }
  return write_pdf(out);
}

// The one-page poster drawn whole, in one canvas (the product draws it in strips).
PageImage whole_poster_page(const Board& board, float bold, bool a3, float dpi) {
  const SheetSpec geom = poster_page_spec(a3, dpi);
  PageImage page;
  page.width_mm = geom.width_mm;
  page.height_mm = geom.height_mm;
  page.image.width = geom.width_px;
  page.image.height = geom.height_px;
  page.image.pixels.resize(size_t{geom.width_px} * geom.height_px * 4);
  GlyphPaths paths(outline_source(*test::kai_font()));
  paint_sheet(
      ArgbCanvas{page.image.pixels.data(), geom.width_px, geom.height_px, size_t{geom.width_px} * 4, 0, geom.height_px},
      board, bold, geom, paths);
  return page;
}

std::vector<uint8_t> read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// pdfimages' files for the images of `pdf`, in name order, read back whole.
std::vector<std::vector<uint8_t>> pdfimages_output(const test::TempDir& dir, const std::string& name,
                                                   const std::vector<uint8_t>& pdf) {
  const fs::path file = dir.path() / (name + ".pdf");
  EXPECT_TRUE(test::write_file(file.string(), std::string_view(reinterpret_cast<const char*>(pdf.data()), pdf.size())));
  const fs::path folder = dir.path() / name;
  fs::create_directories(folder);
  test::RunOptions options;
  options.search_path = true;
  options.err = test::RunOptions::Stderr::Merge;
  const test::RunResult r = test::run_program("pdfimages", {file.string(), (folder / "im").string()}, options);
  EXPECT_EQ(r.status, 0) << r.out;
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder)) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  std::vector<std::vector<uint8_t>> out;
  for (const fs::path& f : files) out.push_back(read_all(f));
  return out;
}

BoardSettings product_settings(LayoutMode mode, bool a3) {
  BoardSettings s(42);
  s.mode = mode;
  s.a3 = a3;
  return s;
}

TEST(PdfImageStreams, PiecesDecodeToThePixelsOfWholePageStreams) {
  struct Product {
    const char* name;
    LayoutMode mode;
    bool a3, single, one_page;
  };
  const Product products[] = {
      {"poster", LayoutMode::Poster, false, false, false},
      {"a3", LayoutMode::Poster, true, false, false},
      {"single", LayoutMode::Single, false, true, false},
      {"one_page", LayoutMode::Poster, false, false, true},
  };
  const float dpi = 100, bold = 0.35f;
  const test::TempDir dir;
  for (const Product& p : products) {
    const Board board = test::board_for(product_settings(p.mode, p.a3));
    const OutlineSource outlines = outline_source(*test::kai_font());
    const std::vector<uint8_t> old_file =
        p.one_page ? whole_stream_pdf({whole_poster_page(board, bold, p.a3, dpi)})
                   : whole_stream_pdf(render_pages(board, bold, p.a3, p.single, outlines, dpi));
    const std::vector<uint8_t> new_file = p.one_page ? render_poster_page_pdf(board, bold, p.a3, outlines, dpi, 3)
                                                     : render_pdf(board, bold, p.a3, p.single, outlines, dpi, 3);
    const std::vector<GreyImage> old_images = images_of(old_file), new_images = images_of(new_file);
    ASSERT_EQ(old_images.size(), p.one_page || p.single ? 1u : 4u) << p.name;
    ASSERT_EQ(new_images.size(), old_images.size()) << p.name;
    for (size_t i = 0; i < old_images.size(); ++i) {
      const GreyImage &was = old_images[i], &now = new_images[i];
      EXPECT_EQ(now.width, was.width) << p.name << " page " << i;
      EXPECT_EQ(now.height, was.height) << p.name << " page " << i;
      EXPECT_EQ(was.samples.size(), size_t{was.width} * was.height) << p.name << " page " << i;
      // Several pieces joined, and not the old bytes again.
      EXPECT_GT(now.samples.size(), kStreamPieceBytes) << p.name << " page " << i;
      EXPECT_TRUE(now.samples == was.samples) << p.name << " page " << i;
      EXPECT_NE(now.stream_bytes, was.stream_bytes) << p.name << " page " << i;
    }
    const auto old_decoded = pdfimages_output(dir, std::string(p.name) + "-old", old_file);
    const auto new_decoded = pdfimages_output(dir, std::string(p.name) + "-new", new_file);
    EXPECT_EQ(old_decoded.size(), old_images.size()) << p.name;
    EXPECT_TRUE(new_decoded == old_decoded) << p.name;
  }
}

}  // namespace
}  // namespace lingban
