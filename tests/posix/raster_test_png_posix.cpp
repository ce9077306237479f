// PNG files replaced only when complete: a write cut short by the file size limit, and the
// permissions of the file replaced (POSIX resource limits and modes).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>

#include "platform/file_io.h"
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

}  // namespace
}  // namespace lingban
