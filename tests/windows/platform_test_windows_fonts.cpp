// Fonts through GDI: a font copied into Windows' fonts folder is found by its family name in a
// process started afterwards, with the whole file's bytes and the right face of the collection;
// a missing family is answered by another face, which the caller can tell from its names.
// Run with the host's fonts hidden from Wine (FONTCONFIG_FILE naming an empty configuration), so
// that only the fonts folder can provide the face.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/child_process.h"
#include "platform/environment.h"
#include "platform/executable.h"
#include "platform/file_io.h"
#include "platform/font_match.h"
#include "platform/utf8_path.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// A four-face collection (CN, HK, TW, TW MBE); its TW face is the third, index 2.
constexpr const char* FAMILY = "AR PL UKai TW";
constexpr int FAMILY_INDEX = 2;
constexpr const char* FONT_NAME = "ukai.ttc";

fs::path fixture_font() {
  // A host path: Wine reaches the host's root as drive Z:.
  std::string p = LINGBAN_TEST_FONT;
  if (!p.empty() && p.front() == '/') p = "Z:" + p;
  return path_from_utf8(p);
}

bool has(const FontMatch& m, std::string_view family) {
  return std::find(m.families.begin(), m.families.end(), family) != m.families.end();
}

TEST(GdiFonts, ACopiedFontIsFoundByItsFamilyInALaterProcess) {
  const fs::path installed = system_fonts_folder() / FONT_NAME;
  std::error_code ec;
  const bool was_there = fs::exists(installed, ec);
  if (!was_there) {
    fs::create_directories(system_fonts_folder(), ec);
    ASSERT_TRUE(fs::copy_file(fixture_font(), installed, ec)) << ec.message() << " " << utf8_of(fixture_font());
  }
  ChildProcess child;
  ::SetEnvironmentVariableW(L"LINGBAN_FONT_CHILD", L"1");
  ASSERT_EQ(child.start({utf8_of(*executable_path()), "--gtest_also_run_disabled_tests",
                         "--gtest_filter=GdiFontsChild.DISABLED_*"}),
            0);
  ::SetEnvironmentVariableW(L"LINGBAN_FONT_CHILD", nullptr);
  ChildStatus s;
  while ((s = child.poll()).kind == ChildStatus::Kind::Running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (!was_there) fs::remove(installed, ec);
  EXPECT_EQ(s.kind, ChildStatus::Kind::Exited);
  EXPECT_EQ(s.code, 0) << child.output();
  EXPECT_NE(child.output().find("[  PASSED  ] 2 tests"), std::string::npos) << child.output();
}

// The checks themselves, in the process started after the copy.
TEST(GdiFontsChild, DISABLED_FamilyFoundWithTheFileBytesAndItsFaceIndex) {
  if (!environment_variable("LINGBAN_FONT_CHILD")) GTEST_SKIP() << "runs only as a child";
  const std::optional<FontMatch> m = match_font_family(FAMILY, 400);
  ASSERT_TRUE(m.has_value());
  EXPECT_TRUE(has(*m, FAMILY)) << m->file;
  ASSERT_TRUE(m->bytes != nullptr);
  const std::optional<std::string> file = read_whole_file(system_fonts_folder() / FONT_NAME);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(m->bytes->size(), file->size());
  EXPECT_TRUE(std::equal(m->bytes->begin(), m->bytes->end(), file->begin(), file->end(),
                         [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); }));
  EXPECT_EQ(m->index, FAMILY_INDEX);
  EXPECT_FALSE(m->embolden);
  // The face has no bold: GDI would thicken it, and so must the caller.
  const std::optional<FontMatch> bold = match_font_family(FAMILY, 700);
  ASSERT_TRUE(bold.has_value());
  EXPECT_TRUE(has(*bold, FAMILY));
  EXPECT_TRUE(bold->embolden);
}

TEST(GdiFontsChild, DISABLED_AMissingFamilyIsAnsweredByAnotherFace) {
  if (!environment_variable("LINGBAN_FONT_CHILD")) GTEST_SKIP() << "runs only as a child";
  const std::optional<FontMatch> m = match_font_family("靈板沒有的字型", 400);
  ASSERT_TRUE(m.has_value());  // GDI always answers with some face
  EXPECT_FALSE(has(*m, "靈板沒有的字型"));
  EXPECT_FALSE(m->families.empty());
}

}  // namespace
}  // namespace lingban
