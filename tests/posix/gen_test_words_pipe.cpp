// Word files and named pipes: a pipe under a word file's name never holds the program up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include "gen/word_library.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

std::string names(const WordLibrary& lib) {
  std::string out;
  for (const Topic& t : lib.topics) out += t.name + (t.life ? "*" : "") + " ";
  return out;
}

class WordFilesPipe : public ::testing::Test {
 protected:
  fs::path file(std::string_view name) const { return word_file_path(dir_, name); }
  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }

  test::TempDir tmp_;
  const fs::path& dir_ = tmp_.path();
};

// A named pipe under a word file's name is refused at once, never waited on, and that file
// falls back to its built-in copy like one that is not UTF-8; the other file is still read.
TEST_F(WordFilesPipe, APipeFallsBackLikeADamagedFile) {
  const WordLibrary builtin = builtin_word_sources();
  ASSERT_EQ(::mkfifo(file(WORD_LIBRARY_FILE).c_str(), 0600), 0);
  write(COMMON_CHARS_FILE, "靈吉凶\n");
  WordLibrary lib;
  ASSERT_TRUE(test::returns_within(std::chrono::seconds(30), {file(WORD_LIBRARY_FILE)},
                                   [&] { lib = load_word_sources(dir_); }));
  EXPECT_EQ(names(lib), names(builtin));
  EXPECT_EQ(word_to_utf8(lib.common_chars), "靈吉凶");

  fs::remove(file(COMMON_CHARS_FILE));
  ASSERT_EQ(::mkfifo(file(COMMON_CHARS_FILE).c_str(), 0600), 0);
  ASSERT_TRUE(test::returns_within(std::chrono::seconds(30), {file(WORD_LIBRARY_FILE), file(COMMON_CHARS_FILE)},
                                   [&] { lib = load_word_sources(dir_); }));
  EXPECT_FALSE(lib.custom);
  EXPECT_EQ(lib.common_chars, builtin.common_chars);
  EXPECT_TRUE(fs::is_fifo(file(WORD_LIBRARY_FILE)));
  EXPECT_TRUE(fs::is_fifo(file(COMMON_CHARS_FILE)));
}

}  // namespace
}  // namespace lingban
