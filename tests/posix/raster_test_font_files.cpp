// The font files fontconfig gives for the board fonts and the interface font on a Debian system
// with the fonts scripts/setup installs (on Windows GDI hands over the bytes instead, tested in
// tests/windows/).
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/font_match.h"
#include "raster/glyph_rasterizer.h"

namespace lingban {
namespace {

bool ends_with(const std::string& s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(FontFiles, EveryFontOfTheTableAndTheInterfaceFontComeFromTheirFiles) {
  struct Case {
    std::string_view name, file;
  };
  const Case cases[] = {
      {"標楷體", "ukai.ttc"},
      {"微軟正黑體 粗", "NotoSansCJK-Bold.ttc"},
      {"微軟正黑體", "NotoSansCJK-Regular.ttc"},
      {"細明體", "uming.ttc"},
      {"新細明體", "NotoSerifCJK-Regular.ttc"},
  };
  for (const Case& c : cases) {
    const LoadedFont f = load_font(c.name);
    ASSERT_TRUE(f.rasterizer) << c.name;
    EXPECT_TRUE(ends_with(f.rasterizer->file(), c.file)) << c.name << ": " << f.rasterizer->file();
  }
  const std::optional<FontMatch> ui = find_interface_font();
  ASSERT_TRUE(ui);
  EXPECT_TRUE(ends_with(ui->file, "NotoSansCJK-Regular.ttc")) << ui->file;
  // A family named in another ASCII case opens the same file.
  const FaceResult r = create_face("微軟正黑體 粗", "noto sans CJK tc", FONT_WEIGHT_BOLD);
  ASSERT_TRUE(r.font) << r.error;
  EXPECT_TRUE(ends_with(r.font->file(), "NotoSansCJK-Bold.ttc")) << r.font->file();
}

}  // namespace
}  // namespace lingban
