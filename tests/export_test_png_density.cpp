// The resolution recorded in exported PNG files: paper sheets say how large to print them, the
// full-screen picture says nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "export/export_job.h"
#include "layout/placement.h"
#include "platform/display.h"
#include "board_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

// The horizontal density of the file's pHYs chunk (after a check that both ways agree and the
// unit is the metre), or -1 without one.
int64_t phys_of(const std::string& path) {
  const std::string file = test::read_file(path);
  const size_t at = file.find("pHYs");
  if (at == std::string::npos || at + 13 > file.size()) return -1;
  const auto u32 = [&](size_t i) {
    return int64_t(uint8_t(file[i])) << 24 | int64_t(uint8_t(file[i + 1])) << 16 | int64_t(uint8_t(file[i + 2])) << 8 |
           int64_t(uint8_t(file[i + 3]));
  };
  EXPECT_EQ(u32(at - 4), 9) << "chunk length";
  EXPECT_EQ(u32(at + 4), u32(at + 8)) << "same density both ways";
  EXPECT_EQ(file[at + 12], 1) << "unit: metre";
  return u32(at + 4);
}

TEST(ExportPngDensity, A300DpiSheetCarries11811PixelsPerMetreAndTheScreenNone) {
  test::TempDir dir;
  BoardSettings s(42);
  s.mode = LayoutMode::Single;
  const std::string sheet = dir.file("sheet.png");
  // An empty board: the density does not depend on what is drawn, and 300 dpi stays quick.
  ExportJob job = make_export_job(ExportKind::Png, sheet, Board{}, s, test::kai_font(), false);
  job.dpi = 300;
  ASSERT_EQ(write_export(job).error, "");
  EXPECT_EQ(phys_of(sheet), 11811);

  s.mode = LayoutMode::Screen;
  s.screen_w = 320;
  s.screen_h = 200;
  const std::string screen = dir.file("screen.png");
  ASSERT_EQ(write_export(make_export_job(ExportKind::ScreenPng, screen, test::board_for(s), s, test::kai_font(), false)).error,
            "");
  EXPECT_EQ(phys_of(screen), -1);
}

}  // namespace
}  // namespace lingban
