// PNG output: straight alpha, round trips, errors, and files replaced only when complete.
#include <gtest/gtest.h>
#include <zlib.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "layout/board.h"
#include "raster/board_image.h"
#include "raster/png_io.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

using test::TempDir;

Image one_pixel_image(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  Image im;
  im.width = 1;
  im.height = 1;
  im.pixels = {r, g, b, a};
  return im;
}

TEST(Png, HalfTransparentWhiteSurvivesRoundTrip) {
  TempDir dir;
  const Image im = render_board(Board{}, OutlineSource{}, screen_style(1, 0.35f, 0.5f), 0, 0, 1, 8, 8);
  ASSERT_EQ(im.pixel(0, 0)[0], 128);  // premultiplied grey 128 at alpha 128
  ASSERT_EQ(im.pixel(0, 0)[3], 128);
  const std::string path = dir.file("half.png");
  ASSERT_EQ(write_png(path, im), "");
  Image back;
  ASSERT_EQ(read_png(path, back), "");
  ASSERT_EQ(back.width, 8u);
  ASSERT_EQ(back.height, 8u);
  EXPECT_GE(back.pixel(3, 3)[0], 250);
  EXPECT_NEAR(back.pixel(3, 3)[3], 128, 1);
}

TEST(Png, StraightAlphaByTheIntegerFormula) {
  TempDir dir;
  const struct {
    uint8_t c, a, stored;
  } cases[] = {
      {0, 0, 0},         // transparent stays (0, 0, 0, 0)
      {37, 255, 37},     // opaque copied
      {128, 128, 255},   // (64 + 32640) / 128 = 255
      {1, 2, 128},       // (1 + 255) / 2
      {100, 200, 128},   // (100 + 25500) / 200
      {255, 254, 255},   // (127 + 65025) / 254 = 256 → 255
      {9, 0, 9},         // alpha 0 copied unchanged
      {50, 51, 250},     // (25 + 12750) / 51
  };
  for (const auto& c : cases) {
    const std::string path = dir.file("p.png");
    ASSERT_EQ(write_png(path, one_pixel_image(c.c, c.c, c.c, c.a)), "");
    Image back;
    ASSERT_EQ(read_png(path, back), "");
    EXPECT_EQ(back.pixel(0, 0)[0], c.stored) << int(c.c) << "/" << int(c.a);
    EXPECT_EQ(back.pixel(0, 0)[3], c.a);
  }
}

TEST(Png, MissingFolderFailsWithThePath) {
  TempDir dir;
  const std::string path = dir.file("no_such_folder/x.png");
  const std::string err = write_png(path, one_pixel_image(0, 0, 0, 255));
  EXPECT_EQ(err.rfind("無法建立 " + path + "：", 0), 0u) << err;
  EXPECT_FALSE(fs::exists(path));
}

TEST(Png, FolderAsTargetFailsAndStaysAFolder) {
  TempDir dir;
  fs::create_directories(dir.file("sub"));
  const std::string err = write_png(dir.file("sub"), one_pixel_image(0, 0, 0, 255));
  EXPECT_EQ(err.rfind("無法建立 ", 0), 0u) << err;
  EXPECT_TRUE(fs::is_directory(dir.file("sub")));
  EXPECT_EQ(dir.entries(), 1u);
}



TEST(Png, ReadingGarbageFailsWithAMessage) {
  TempDir dir;
  const std::string path = dir.file("bad.png");
  ASSERT_EQ(write_file_replacing(path, "not a png at all"), "");
  Image out;
  const std::string err = read_png(path, out);
  EXPECT_EQ(err.rfind("無法讀取 ", 0), 0u) << err;
}

// A PNG that states a size and holds no pixels: signature, IHDR (8-bit grey and alpha), an IDAT
// of an empty zlib stream and IEND, with their CRCs; 65 bytes.
std::string header_only_png(uint32_t width, uint32_t height) {
  const auto be32 = [](std::string& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
  };
  const auto chunk = [&](std::string& out, const std::string& type_and_data) {
    be32(out, static_cast<uint32_t>(type_and_data.size() - 4));
    out += type_and_data;
    const auto* bytes = reinterpret_cast<const Bytef*>(type_and_data.data());
    be32(out, static_cast<uint32_t>(crc32(0, bytes, static_cast<uInt>(type_and_data.size()))));
  };
  std::string ihdr = "IHDR";
  be32(ihdr, width);
  be32(ihdr, height);
  ihdr += std::string("\x08\x04\x00\x00\x00", 5);
  std::string png = "\x89PNG\r\n\x1a\n";
  chunk(png, ihdr);
  chunk(png, std::string("IDAT\x78\x9c\x03\x00\x00\x00\x00\x01", 12));
  chunk(png, "IEND");
  return png;
}

// A file far too small for the size its header states is refused before the image is made
// (the fuzzer's find: 87 bytes stating 9218 × 9986 had the reader clear 368 MB), from memory and
// from a file alike; real files, however well they compress, still read.
TEST(Png, AFileTooSmallForItsStatedSizeIsRefusedAtOnce) {
  const std::string tiny = header_only_png(9218, 9986);
  Image out;
  const std::string from_memory =
      read_png_bytes(reinterpret_cast<const uint8_t*>(tiny.data()), tiny.size(), out);
  EXPECT_EQ(from_memory, "無法讀取 PNG：檔案只有 65 位元組，裝不下 9218 × 9986 像素的圖");
  EXPECT_EQ(out.width, 0u);

  TempDir dir;
  const std::string path = dir.file("tiny.png");
  ASSERT_EQ(write_file_replacing(path, tiny), "");
  EXPECT_EQ(read_png(path, out), "無法讀取 " + path + "：檔案只有 65 位元組，裝不下 9218 × 9986 像素的圖");

  // One colour compresses about as well as anything: 2048 × 2048 of it still reads.
  const Image white = render_board(Board{}, OutlineSource{}, screen_style(1, 0.35f, 1.0f), 0, 0, 1, 2048, 2048);
  const std::string big = dir.file("white.png");
  ASSERT_EQ(write_png(big, white), "");
  std::printf("[ white 2048 x 2048 ] %ju bytes\n", static_cast<uintmax_t>(fs::file_size(big)));
  ASSERT_EQ(read_png(big, out), "");
  EXPECT_EQ(out.width, 2048u);
  const std::string bytes = test::read_file(big);
  ASSERT_EQ(read_png_bytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out), "");
  EXPECT_EQ(out.height, 2048u);
}

}  // namespace
}  // namespace lingban
