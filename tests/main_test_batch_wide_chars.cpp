// Batch export of what the user typed beyond the first plane and beyond the board font: the
// characters are on the board (their ink in the pictures), in the vector PDF's text layer and the
// text file, and the report names the fallback font that drew them or says that no font has them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "raster/png_io.h"
#include "settings/text_syntax.h"
#include "test_support.h"

namespace lingban {
namespace {

using test::read_file;
using test::RunResult;
using test::TempDir;

RunResult run(const std::vector<std::string>& args) {
  test::RunOptions options;
  options.err = test::RunOptions::Stderr::Discard;
  return test::run_program(LINGBAN_EXE, args, options);
}

RunResult tool(const std::string& name, const std::vector<std::string>& args) {
  test::RunOptions options;
  options.search_path = true;
  options.err = test::RunOptions::Stderr::Merge;
  return test::run_program(name, args, options);
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// 𨋢 is in AR PL UKai TW (標楷體 on Linux); 𠀋 and 𪚥 are only in 全字庫正楷體 among the Kai faces.
const std::vector<std::string> WIDE_BOARD = {"--export", "single", "--seed", "20240601", "--fixed", "關聖帝君𨋢𠀋",
                                             "--circle", "0.5,0.2,30,𪚥"};

TEST(BatchWideCharacters, OnTheBoardInBothPdfKindsAndTheReportNamesTheFallbackFont) {
  TempDir dir;
  for (const bool vector : {false, true}) {
    SCOPED_TRACE(vector ? "vector" : "raster");
    const std::string pdf = dir / (vector ? "v.pdf" : "r.pdf");
    const std::string txt = dir / (vector ? "v.txt" : "r.txt");
    std::vector<std::string> args = WIDE_BOARD;
    args.insert(args.end(), {"--out", pdf, "--text", txt});
    if (vector) args.push_back("--vector");
    const RunResult r = run(args);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(contains(r.out, "註：「𠀋𪚥」取自「全字庫正楷體」字型\n")) << r.out;
    EXPECT_FALSE(contains(r.out, "沒有任何字型有")) << r.out;

    const std::string board_text = read_file(txt);
    for (const char* c : {"關", "聖", "帝", "君", "𨋢", "𠀋"}) EXPECT_TRUE(contains(board_text, c)) << c;

    // The vector PDF's text layer has every character; the raster PDF is pictures only (their
    // ink: TheFallbackGlyphIsDrawnInTheCircle).
    if (!vector) continue;
    const RunResult text = tool("pdftotext", {pdf, "-"});
    ASSERT_EQ(text.status, 0) << text.out;
    for (const char* c : {"𨋢", "𠀋", "𪚥"}) EXPECT_TRUE(contains(text.out, c)) << c << "\n" << text.out;
  }
}

TEST(BatchWideCharacters, TheFallbackGlyphIsDrawnInTheCircle) {
  // The same board with the circle empty and with 𪚥 in it: only the circle's glyph differs.
  TempDir dir;
  auto sheet = [&](const std::string& name, const std::string& circle_text) {
    const RunResult r = run({"--export", "single", "--seed", "99", "--no-coin", "--circle", "0.5,0.5,40," + circle_text,
                             "--out", dir / (name + ".png")});
    EXPECT_EQ(r.status, 0) << r.out;
    Image image;
    EXPECT_EQ(read_png(dir / (name + "_1.png"), image), "");
    return image;
  };
  const Image empty = sheet("empty", " ");
  const Image wide = sheet("wide", "𪚥");
  ASSERT_GT(empty.width, 0u);
  ASSERT_EQ(empty.width, wide.width);
  ASSERT_EQ(empty.height, wide.height);
  size_t differ = 0;
  for (size_t i = 0; i < empty.pixels.size(); ++i) differ += empty.pixels[i] != wide.pixels[i];
  EXPECT_GT(differ, 1000u) << "the fallback glyph left no ink";
}

TEST(BatchWideCharacters, ACharacterNoFontHasIsNamed) {
  // U+31350 (extension H) is in none of the installed fonts: the report says it was left out.
  TempDir dir;
  const RunResult r = run({"--export", "single", "--seed", "5", "--circle", "0.5,0.2,30,\xF0\xB1\x8D\x90神", "--out", dir / "p.pdf"});
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_TRUE(contains(r.out, "註：「\xF0\xB1\x8D\x90」沒有任何字型有，已略過\n")) << r.out;
}

}  // namespace
}  // namespace lingban
