// The desktop's named user folders from the user-dirs file: the parsing rules, and the file found
// through XDG_CONFIG_HOME or the home folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/user_dirs.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// Parsing gets the text, the key and the home folder as arguments, so each case is plain data: the
// key asked for stays XDG_DOCUMENTS_DIR and only the text varies.
TEST(UserDirs, ParsingFollowsTheFileFormat) {
  const fs::path home = "/home/雲箋";
  struct Case {
    const char* text;
    // Empty when the text yields no usable folder, whether the key is absent, its value is
    // malformed or it names home itself.
    std::optional<fs::path> want;
  };
  const Case cases[] = {
      {"XDG_DOCUMENTS_DIR=\"$HOME/文件\"\n", home / "文件"},
      {"# comment\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\r\nXDG_DOCUMENTS_DIR=\"$HOME/Documents\"\r\n", home / "Documents"},
      {"# comment\rXDG_DESKTOP_DIR=\"$HOME/桌面\"\rXDG_DOCUMENTS_DIR=\"$HOME/CR\"\r", home / "CR"},  // lone CRs
      {"  XDG_DOCUMENTS_DIR = \"/srv/共用/文件\"  \n", fs::path("/srv/共用/文件")},
      {"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"", home / "b"},  // the last line wins
      {"XDG_DOCUMENTS_DIR=\"$HOME/\"\n", std::nullopt},                                // home itself: off
      {"XDG_DOCUMENTS_DIR=\"$HOME\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"relative/x\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=$HOME/no-quotes\n", std::nullopt},
      {"#XDG_DOCUMENTS_DIR=\"$HOME/commented\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIRX=\"$HOME/other\"\nXDG_PICTURES_DIR=\"$HOME/圖片\"\n", std::nullopt},
      {"XDG_DOCUMENTS_DIR=\"$HOMEX/x\"\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parse_user_dir(c.text, "XDG_DOCUMENTS_DIR", home), c.want) << c.text;
  }
  // Without a home folder a $HOME value cannot be resolved and yields nothing, while an absolute
  // path needs no home and still comes through.
  EXPECT_EQ(parse_user_dir("XDG_DOCUMENTS_DIR=\"$HOME/x\"", "XDG_DOCUMENTS_DIR", std::nullopt), std::nullopt);
  EXPECT_EQ(parse_user_dir("XDG_DOCUMENTS_DIR=\"/abs\"", "XDG_DOCUMENTS_DIR", std::nullopt), fs::path("/abs"));
}

using test::ScopedEnv;

// Both files define the same key with different values, so the folder returned tells which file
// was read.
TEST(UserDirs, TheFileIsFoundInTheConfigFolder) {
  test::TempDir dir;
  const fs::path home = dir.path() / "home";
  fs::create_directories(home / ".config");
  // The unnamed stream closes at the end of the statement, so the bytes are on file before
  // user_dir reads them.
  std::ofstream(home / ".config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/圖片\"\n";
  const fs::path config = dir.path() / "config";
  fs::create_directories(config);
  std::ofstream(config / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n";

  ScopedEnv h("HOME", home.string());
  {
    ScopedEnv c("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(user_dir("XDG_PICTURES_DIR"), home / "圖片");
    // The file is found but lacks this key, which gives no folder rather than a guessed default.
    EXPECT_EQ(user_dir("XDG_DOCUMENTS_DIR"), std::nullopt);
  }
  {
    ScopedEnv c("XDG_CONFIG_HOME", config.string());
    // $HOME inside the value still means HOME, not the config folder: "$HOME/Pictures" becomes
    // home / "Pictures".
    EXPECT_EQ(user_dir("XDG_PICTURES_DIR"), home / "Pictures");
  }
  {
    ScopedEnv c("XDG_CONFIG_HOME", dir.path().string() + "/none");
    // A set XDG_CONFIG_HOME without the file does not fall back to home / ".config", whose entry
    // would have given home / "圖片".
    EXPECT_EQ(user_dir("XDG_PICTURES_DIR"), std::nullopt);
  }
}

}  // namespace
}  // namespace lingban
