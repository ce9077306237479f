// PNG output: straight alpha, round trips, errors, and files replaced only when complete.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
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

// A write that fails half way (here: the file size limit) leaves the old file untouched and no
// temporary file behind.
TEST(Png, FailedWriteLeavesThePreviousFileWhole) {
  TempDir dir;
  const std::string path = dir.file("board.png");
  ASSERT_EQ(write_png(path, one_pixel_image(10, 20, 30, 255)), "");
  const std::string before = test::read_file(path);

  Image big;
  big.width = 256;
  big.height = 256;
  big.pixels.resize(256 * 256 * 4);
  uint64_t state = 88172645463325252ull;  // noise: does not compress
  for (uint8_t& v : big.pixels) {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    v = uint8_t(state >> 32);
  }

  auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  rlimit small = old;
  small.rlim_cur = 20000;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const std::string err = write_png(path, big);
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, old_handler);

  EXPECT_EQ(err.rfind("無法建立 " + path + "：", 0), 0u) << err;
  EXPECT_TRUE(test::read_file(path) == before) << "the old file was changed";
  EXPECT_EQ(dir.entries(), 1u);
}

TEST(Png, ReplacesAnExistingFileAndKeepsItsPermissions) {
  TempDir dir;
  const std::string path = dir.file("x.png");
  ASSERT_EQ(write_file_replacing(path, "old contents"), "");
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_EQ(write_png(path, one_pixel_image(1, 2, 3, 255)), "");
  Image back;
  ASSERT_EQ(read_png(path, back), "");
  EXPECT_EQ(back.pixel(0, 0)[2], 3);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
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

}  // namespace
}  // namespace lingban
