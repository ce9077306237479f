// The PDF writer: exact layout read back from the bytes, streams, and readers we did not write.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <vector>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <string>

#include "layout/board.h"
#include "pdf/pdf_export.h"
#include "pdf/pdf_writer.h"
#include "raster/glyph_rasterizer.h"
#include "raster/page_images.h"
#include "raster/png_io.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

// Gives the same square for every code point, so the layout tests need no font. The corners lie
// 256 units either side of the origin, and the sides are half the placement's size: size 40 draws
// a 20 mm square centred on the placement.
OutlineSource squares() {
  auto o = std::make_shared<GlyphOutline>();
  o->verbs = {PathVerb::Move, PathVerb::Line, PathVerb::Line, PathVerb::Line, PathVerb::Close};
  o->points = {{-256, -256}, {256, -256}, {256, 256}, {-256, 256}};
  o->bounds = {-256, -256, 256, 256};
  std::shared_ptr<const GlyphOutline> sq = o;
  // The closure holds a share of the outline, which keeps it alive after this function returns.
  return [sq](uint32_t) { return sq; };
}

// The font is loaded on the first call and kept in a static, so later calls reuse it and the
// returned reference stays valid after the call.
const GlyphRasterizer& kai() {
  static const LoadedFont font = load_font("標楷體");
  return *font.rasterizer;
}

// What a reader sees in the file, found by following the offsets rather than by searching.
struct ParsedPdf {
  // The first 15 bytes: nine for the version line, then "%", four high bytes and a newline. Object
  // 1 therefore starts at offset 15.
  std::string header;
  // Index 0 belongs to object 1, because the table's free entry for object 0 is not stored here.
  std::vector<size_t> offsets;          // per object, from the table
  std::map<size_t, std::string> dicts;  // object number → its dictionary text
  // Bytes as they stand in the file, so image data is still compressed. Objects without a stream
  // have no entry.
  std::map<size_t, std::string> streams;
  size_t startxref = 0;
  // Counts the free entry too, so it is one more than the number of offsets. It stays 0 if the
  // trailer does not match.
  size_t size_entry = 0;
};

// Reads the file back: every check here fails the test when the layout is wrong.
ParsedPdf parse(const std::string& pdf) {
  // The checks below are EXPECT because ASSERT needs a function returning void. After a failed
  // check the parse goes on, and a number that cannot be read makes std::stoul throw, which also
  // fails the test.
  ParsedPdf p;
  p.header = pdf.substr(0, 15);
  EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
  const size_t sx = pdf.rfind("startxref\n");
  EXPECT_NE(sx, std::string::npos);
  p.startxref = std::stoul(pdf.substr(sx + 10));
  EXPECT_EQ(pdf.compare(p.startxref, 5, "xref\n"), 0) << "startxref must point at the x of xref";
  size_t pos = p.startxref + 5;
  const size_t eol = pdf.find('\n', pos);
  const std::string sub = pdf.substr(pos, eol - pos);
  EXPECT_EQ(sub.rfind("0 ", 0), 0u);
  const size_t entries = std::stoul(sub.substr(2));
  pos = eol + 1;
  EXPECT_EQ(pdf.substr(pos, 20), "0000000000 65535 f \n");
  pos += 20;
  // Table entries are exactly 20 bytes: ten digits, a space, five digits, a space, the letter, a
  // space and a newline. That fixed width is what lets the loop step without searching for line
  // ends.
  for (size_t n = 1; n < entries; ++n, pos += 20) {
    const std::string line = pdf.substr(pos, 20);
    EXPECT_TRUE(std::regex_match(line, std::regex("[0-9]{10} 00000 n \n"))) << line;
    const size_t off = std::stoul(line.substr(0, 10));
    p.offsets.push_back(off);
    const std::string head = std::to_string(n) + " 0 obj\n";
    EXPECT_EQ(pdf.compare(off, head.size(), head), 0) << "object " << n << " offset " << off;
    const size_t body = off + head.size();
    // Inner dictionaries close with ">> " on the same line, so the first ">>" before a newline
    // ends the outer one. Comparing it with endobj keeps the search from running into a later
    // object.
    const size_t dict_end = pdf.find(">>\n", body);
    const size_t endobj = pdf.find("\nendobj\n", body);
    // Streams: the dictionary, "stream\n", exactly /Length bytes, "\nendstream".
    if (dict_end != std::string::npos && dict_end < endobj && pdf.compare(dict_end + 3, 7, "stream\n") == 0) {
      const std::string dict = pdf.substr(body, dict_end + 2 - body);
      std::smatch m;
      EXPECT_TRUE(std::regex_search(dict, m, std::regex("/Length ([0-9]+) >>$"))) << dict;
      const size_t len = std::stoul(m[1]);
      const size_t data = dict_end + 10;
      // Ten bytes past dict_end skip ">>\n" and "stream\n". Finding the end marker exactly len
      // bytes later proves /Length right without searching the binary data, which could contain
      // the same words by chance.
      EXPECT_EQ(pdf.compare(data + len, 18, "\nendstream\nendobj\n"), 0) << "object " << n;
      p.dicts[n] = dict;
      p.streams[n] = pdf.substr(data, len);
    } else {
      p.dicts[n] = pdf.substr(body, endobj - body);
    }
  }
  // pos is now just past the table, which lies after startxref, so the rest of the file is taken.
  // If startxref pointed beyond pos, the text would be empty and the match below would fail.
  const std::string trailer = pdf.substr(pos, p.startxref > pos ? 0 : std::string::npos);
  std::smatch m;
  EXPECT_TRUE(std::regex_search(trailer, m, std::regex("^trailer\n<< /Size ([0-9]+) /Root 1 0 R >>\nstartxref\n")));
  // After a failed match m has no groups; the 0 then shows up as a mismatch below instead of an
  // exception from std::stoul.
  p.size_entry = m.size() > 1 ? std::stoul(m[1]) : 0;
  EXPECT_EQ(p.size_entry, entries);
  return p;
}

std::vector<uint8_t> inflate(const std::string& z, size_t expected) {
  // The 16 spare bytes let a slightly too long result show up as a wrong size instead of a
  // decompression error. zlib reads n as the room available and sets it to the length written.
  std::vector<uint8_t> out(expected + 16);
  uLongf n = uLongf(out.size());
  EXPECT_EQ(uncompress(out.data(), &n, reinterpret_cast<const Bytef*>(z.data()), uLong(z.size())), Z_OK);
  out.resize(n);
  return out;
}

std::string as_string(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// The square of side 50 mm is centred on the middle of the 388 × 562 mm board, (194, 281), where
// the four sheets meet, so each of them must draw a part of it.
TEST(Pdf, PosterLayoutReadBackFromTheBytes) {
  Board b;
  b.page_w = 388;
  b.page_h = 562;
  Placement p;
  p.code_point = 1;
  p.x = 194;
  p.y = 281;
  p.size = 100;
  b.placements.push_back(p);
  const auto pages = render_pages(b, 0.35f, false, false, squares(), 40);
  ASSERT_EQ(pages.size(), 4u);
  const std::string pdf = as_string(write_pdf(pages));
  ParsedPdf f = parse(pdf);
  EXPECT_EQ(f.header, std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"));
  // Catalog and page tree, then three objects for each of four pages: 2 + 4 × 3 = 14.
  ASSERT_EQ(f.offsets.size(), 14u);
  EXPECT_EQ(f.dicts[1], "<< /Type /Catalog /Pages 2 0 R >>");
  EXPECT_EQ(f.dicts[2], "<< /Type /Pages /Kids [3 0 R 6 0 R 9 0 R 12 0 R] /Count 4 >>");
  for (size_t i = 0; i < 4; ++i) {
    // Each page is followed by its contents and its image. The second page (i = 1) is object 6,
    // with contents in 7 and image in 8.
    const size_t page = 3 * i + 3;
    EXPECT_EQ(f.dicts[page], "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.276 841.890] /Contents " +
                                 std::to_string(page + 1) + " 0 R /Resources << /XObject << /Im0 " +
                                 std::to_string(page + 2) + " 0 R >> >> >>");
    EXPECT_EQ(f.dicts[page + 1], "<< /Length 38 >>");
    // A PDF image fills a unit square, so this matrix stretches it over the whole page whatever
    // its pixel size.
    EXPECT_EQ(f.streams[page + 1], "q 595.276 0 0 841.890 0 0 cm /Im0 Do Q");
    const std::string& img = f.dicts[page + 2];
    // At 40 dpi, 210 mm is 330.7 pixels and 297 mm is 467.7, rounded to 331 and 468.
    EXPECT_EQ(img.rfind("<< /Type /XObject /Subtype /Image /Width 331 /Height 468 /ColorSpace /DeviceGray "
                        "/BitsPerComponent 8 /Filter /FlateDecode /Length ",
                        0),
              0u)
        << img;
    // The image is the sheet's green channel.
    const auto grey = inflate(f.streams[page + 2], 331 * 468);
    EXPECT_EQ(grey, grey_samples(pages[i]));
  }
  // Every sheet shows a quarter of the square at its inner corner.
  EXPECT_EQ(grey_samples(pages[0])[size_t(440) * 331 + 310], 0);
}

TEST(Pdf, SingleA4At300DpiAndA3Sheets) {
  const auto one = render_pages(Board{}, 0.35f, false, true, squares(), 300);
  ParsedPdf f = parse(as_string(write_pdf(one)));
  EXPECT_NE(f.dicts[3].find("/MediaBox [0 0 595.276 841.890]"), std::string::npos);
  EXPECT_EQ(f.dicts[4], "<< /Length 38 >>");
  EXPECT_NE(f.dicts[5].find("/Width 2480 /Height 3508 "), std::string::npos);
  EXPECT_EQ(f.dicts[2], "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");

  const auto a3 = render_pages(Board{}, 0.35f, true, false, squares(), 30);
  ParsedPdf g = parse(as_string(write_pdf(a3)));
  ASSERT_EQ(g.offsets.size(), 14u);
  for (size_t page : {3u, 6u, 9u, 12u}) {
    EXPECT_NE(g.dicts[page].find("/MediaBox [0 0 841.890 1190.551]"), std::string::npos);
    // One byte longer than on A4, since 1190.551 has one more digit than 841.890.
    EXPECT_EQ(g.dicts[page + 1], "<< /Length 39 >>");
    EXPECT_EQ(g.streams[page + 1], "q 841.890 0 0 1190.551 0 0 cm /Im0 Do Q");
  }
}

TEST(Pdf, NoPagesStillMakesAWholeFile) {
  const std::string pdf = as_string(write_pdf(std::vector<PageImage>{}));
  ParsedPdf f = parse(pdf);
  EXPECT_EQ(f.dicts[2], "<< /Type /Pages /Kids [] /Count 0 >>");
  EXPECT_EQ(f.offsets.size(), 2u);
  // The offsets follow from the lengths: the header is 15 bytes, object 1 takes 49 and object 2
  // takes 52, giving 15, 64 and 116. A change to the text of either object moves the numbers after
  // it.
  EXPECT_EQ(pdf, std::string("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"
                             "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
                             "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
                             "xref\n0 3\n0000000000 65535 f \n0000000015 00000 n \n0000000064 00000 n \n"
                             "trailer\n<< /Size 3 /Root 1 0 R >>\nstartxref\n116\n%%EOF\n"));
}

TEST(Pdf, PointsInSinglePrecision) {
  // Compared exactly, so the float operations must round as they do in this order: divide by 25.4
  // first, then multiply by 72.
  EXPECT_EQ(mm_to_points(210), 72.0f * (210.0f / 25.4f));
  EXPECT_FLOAT_EQ(mm_to_points(420), 1190.5511f);
}

// Several threads draw the sheets; the file is the same as drawing them one after the other.
// A compressor kept from page to page (its buffer grown, then reused for a smaller page) gives
// the bytes of a fresh one, and they inflate back to the samples.
TEST(Pdf, ReusedCompressorMatchesAFreshOne) {
  ZlibCompressor reused;
  for (size_t n : {size_t{70000}, size_t{300000}, size_t{5000}, size_t{0}}) {
    std::vector<uint8_t> grey(n);
    // Rows of 640 samples, half white and half a changing pattern, give both long runs and varied
    // bytes. Sample 1000 is 360 into its row: 13000 >> 5 is 406, stored as 150.
    for (size_t i = 0; i < n; ++i) grey[i] = uint8_t(i % 640 < 320 ? 255 : (i * 13) >> 5);
    const std::vector<uint8_t> z = reused.compress(grey);
    EXPECT_TRUE(z == zlib_compress(grey)) << n;
    // The extra byte keeps the buffer non-empty when n is 0 and leaves room for one byte too many
    // to be noticed.
    std::vector<uint8_t> back(n + 1);
    uLongf len = uLongf(back.size());
    ASSERT_EQ(uncompress(back.data(), &len, z.data(), uLong(z.size())), Z_OK) << n;
    back.resize(len);
    EXPECT_TRUE(back == grey) << n;
  }
}

TEST(Pdf, ParallelExportMatchesTheSequentialFile) {
  Board b;
  b.page_w = 388;
  b.page_h = 562;
  const char32_t text[] = U"天地玄黃宇宙洪荒日月盈昃辰宿列張";
  for (int i = 0; i < 16; ++i) {
    Placement p;
    p.code_point = text[i];
    // The characters run diagonally from (30, 200) to (360, 350), crossing both middle lines of
    // the board, and the circle below sits on its centre. Sheets therefore differ in content, and
    // pages put in the wrong order would change the bytes.
    p.x = 30 + 22.f * i;
    p.y = 200 + 10.f * i;
    p.size = 14;
    p.rotation = 0.3f * i;
    b.placements.push_back(p);
  }
  b.centre_circles.push_back({194, 281, 28, 2.1f});
  const auto sequential = write_pdf(render_pages(b, 0.35f, false, false, kai(), 50));
  // Only the last argument changes between these calls, so the file must not depend on how the
  // drawing is shared out.
  EXPECT_EQ(render_pdf(b, 0.35f, false, false, kai(), 50, 1), sequential);
  EXPECT_EQ(render_pdf(b, 0.35f, false, false, kai(), 50, 2), sequential);
  EXPECT_EQ(render_pdf(b, 0.35f, false, false, kai(), 50, 4), sequential);
}

// Runs a tool found through PATH; its standard output and error, then "status <exit code>".
std::string run(const std::string& tool, const std::vector<std::string>& args) {
  test::RunOptions options;
  options.search_path = true;
  options.err = test::RunOptions::Stderr::Merge;
  const test::RunResult r = test::run_program(tool, args, options);
  // A failing tool does not fail the test here; the caller has to look for "status 0" in the text.
  return r.out + "\nstatus " + std::to_string(r.status);
}

// qpdf finds nothing wrong; poppler draws the board where it belongs on an A4 page.
TEST(Pdf, OtherReadersAcceptTheFile) {
  const test::TempDir tmp;
  const fs::path& dir = tmp.path();
  Board b;
  // The board is centred on A4: (210 − 194) / 2 and (297 − 281) / 2 both give a margin of 8 mm,
  // which moves the placement from (50, 60) to (58, 68).
  b.page_w = 194;
  b.page_h = 281;
  Placement p;
  p.code_point = 1;
  p.x = 50;  // square of side 20 mm centred at (58, 68) mm on the sheet
  p.y = 60;
  p.size = 40;
  b.placements.push_back(p);
  const std::string path = (dir / "board.pdf").string();
  // An empty string means the file was written. The tools below read it, so the test stops here
  // otherwise.
  ASSERT_EQ(write_file_replacing(path, as_string(render_pdf(b, 0, false, true, squares(), 300))), "");

  const std::string check = run("qpdf", {"--check", path});
  EXPECT_NE(check.find("No syntax or stream encoding errors found"), std::string::npos) << check;
  EXPECT_NE(check.find("status 0"), std::string::npos) << check;

  // 25.4 dpi: one pixel per millimetre.
  const std::string png_base = (dir / "page").string();
  const std::string draw = run("pdftoppm", {"-r", "25.4", "-png", "-singlefile", path, png_base});
  EXPECT_NE(draw.find("status 0"), std::string::npos) << draw;
  Image page;
  ASSERT_EQ(read_png(png_base + ".png", page), "");
  EXPECT_NEAR(int(page.width), 210, 1);
  EXPECT_NEAR(int(page.height), 297, 1);
  // The square covers 48 to 68 mm across and 58 to 78 mm down. The dark points are its centre and
  // one 2 mm inside the top left corner; the first two light ones lie 2 mm beyond the right and
  // bottom edges. A page drawn upside down would leave the centre point white.
  EXPECT_LT(page.pixel(58, 68)[0], 20);
  EXPECT_LT(page.pixel(50, 60)[0], 20);
  EXPECT_GT(page.pixel(70, 68)[0], 235);
  EXPECT_GT(page.pixel(58, 80)[0], 235);
  EXPECT_GT(page.pixel(150, 200)[0], 235);
}

}  // namespace
}  // namespace lingban
