// One font shared between threads as the window shares it: a background export writes the board
// while the preview renders the same board with the same font handle and the window swaps its
// font for another. Each thread's result must equal the one it gives alone. Built with
// ThreadSanitizer (test.sh, build/tsan), this is where a missing lock in the glyph source shows.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "export/export_job.h"
#include "layout/placement.h"
#include "platform/display.h"
#include "raster/board_image.h"
#include "raster/png_io.h"
#include "board_test_support.h"
#include "test_support.h"

namespace lingban {
namespace {

TEST(SharedFont, ExportPreviewAndFontSwapRunTogether) {
  test::TempDir dir;
  BoardSettings s(7);
  s.mode = LayoutMode::Screen;
  s.screen_w = 480;
  s.screen_h = 320;
  const Board board = test::board_for(s);
  const auto render_preview = [&](const GlyphRasterizer& font, const BoardStyle& style) {
    return render_board(board, font, style, 0, 0, 0.5f, 240, 160);
  };

  // A font of its own with empty caches, so the threads below race to fill them.
  FontHandle window_font = load_font("標楷體").rasterizer;
  ASSERT_TRUE(window_font);
  const std::string path = (dir.path() / "screen.png").string();
  ExportJob job = make_export_job(ExportKind::ScreenPng, path, board, s, window_font, false);
  job.threads = 2;
  const BoardStyle style = job.style;
  std::mutex font_lock;  // the window's font slot, as the frame replaces it

  std::string message;
  std::thread exporter([&] { message = run_export_job(job); });
  std::vector<Image> previews;
  std::thread preview([&, font = window_font] {
    for (int i = 0; i < 3; ++i) previews.push_back(render_preview(*font, style));
  });
  std::atomic<int> swaps{0};
  std::thread swapper([&] {
    const char* names[] = {"細明體", "標楷體", "新細明體"};
    for (const char* name : names) {
      FontHandle next = load_font(name).rasterizer;
      if (next) (void)next->outline(0x9748);  // 靈
      std::lock_guard lock(font_lock);
      window_font = std::move(next);  // the old handle may now live on only in the other threads
      ++swaps;
    }
  });
  exporter.join();
  preview.join();
  swapper.join();

  EXPECT_EQ(swaps.load(), 3);
  ASSERT_EQ(message, "已存檔：" + path);
  const FontHandle alone = load_font("標楷體").rasterizer;
  ASSERT_TRUE(alone);
  const Image want = render_preview(*alone, style);
  ASSERT_EQ(previews.size(), 3u);
  for (const Image& got : previews) EXPECT_TRUE(got.pixels == want.pixels);

  ExportJob again = job;
  again.font = alone;
  again.path = (dir.path() / "alone.png").string();
  ASSERT_EQ(run_export_job(again), "已存檔：" + again.path);
  Image together_png, alone_png;
  ASSERT_EQ(read_png(path, together_png), "");
  ASSERT_EQ(read_png(again.path, alone_png), "");
  EXPECT_EQ(together_png.width, 480u);
  EXPECT_TRUE(together_png.pixels == alone_png.pixels);
}

}  // namespace
}  // namespace lingban
