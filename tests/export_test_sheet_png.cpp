// Exported paper-sheet PNGs: at most 10 % above zlib level 6 on the same pixels (filtered by
// libpng's default rule, as the program's PNGs were written before) - the screen boards'
// compressor (ISA-L) makes this sheet about 12 % larger than that, so a sheet compressed as a
// screen board fails here - and the same bytes whatever the thread count.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "raster/png_filter.h"
#include "raster/png_io.h"
#include "board_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// The bytes of all IDAT chunks of a PNG file: its one zlib stream.
size_t idat_bytes(const std::string& file) {
  const auto* p = reinterpret_cast<const uint8_t*>(file.data());
  size_t total = 0;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t len = be32(p + at);
    if (std::memcmp(p + at + 4, "IDAT", 4) == 0) total += len;
    at += 12 + len;
  }
  return total;
}

// zlib-6 in one pass on the rows of `im` (straight RGBA, as read back) filtered by libpng's rule.
size_t zlib6_of(const Image& im) {
  const size_t row = im.row_bytes(), stride = row + 1;
  std::vector<uint8_t> rows(stride * im.height), zero(row, 0), scratch(row);
  for (uint32_t y = 0; y < im.height; ++y) {
    filter_png_row(kPngAdaptiveFilter, y > 0 ? im.pixel(0, y - 1) : zero.data(), im.pixel(0, y), row,
                   rows.data() + stride * y, scratch.data());
  }
  uLongf n = compressBound(uLong(rows.size()));
  std::vector<uint8_t> out(n);
  EXPECT_EQ(compress2(out.data(), &n, rows.data(), uLong(rows.size()), 6), Z_OK);
  return n;
}

// A seed-42 single sheet at 150 dpi (the resolution of the command line's paper PNGs: 17 pieces
// of 105 rows) written to `path` on `threads` threads.
void write_sheet(const std::string& path, unsigned threads) {
  BoardSettings s(42);
  s.mode = LayoutMode::Single;
  ExportJob job = make_export_job(ExportKind::Png, path, test::board_for(s), s, test::kai_font(), false);
  job.dpi = 150;
  job.threads = threads;
  ASSERT_EQ(write_export(job).error, "");
}

TEST(ExportSheetPng, A150DpiSheetWithinTenPercentOfZlib6) {
  test::TempDir dir;
  const std::string path = dir.file("sheet.png");
  write_sheet(path, 2);
  Image im;
  ASSERT_EQ(read_png(path, im), "");
  ASSERT_EQ(im.width, 1240u);
  const size_t ours = idat_bytes(test::read_file(path)), z6 = zlib6_of(im);
  EXPECT_LE(double(ours), 1.10 * double(z6)) << ours << " bytes against zlib-6's " << z6;
}

TEST(ExportSheetPng, SameBytesOnAnyThreadCount) {
  test::TempDir dir;
  write_sheet(dir.file("one.png"), 1);
  write_sheet(dir.file("four.png"), 4);
  const std::string one = test::read_file(dir.file("one.png"));
  EXPECT_GT(one.size(), 100000u);
  EXPECT_TRUE(one == test::read_file(dir.file("four.png")));
}

}  // namespace
}  // namespace lingban
