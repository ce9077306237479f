// Word sources on disk: loading with per-file fallback, export of the built-in copies, bad files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "gen/word_library.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace lingban {
namespace {

const fs::path FIXTURES = fs::path(LINGBAN_TEST_DIR) / "fixtures" / "gen";

class WordFiles : public ::testing::Test {
 protected:
  fs::path file(std::string_view name) const { return word_file_path(dir_, name); }
  void write(std::string_view name, std::string_view bytes) const {
    std::ofstream(file(name), std::ios::binary) << bytes;
  }
  static std::string read(const fs::path& p) { return test::read_file(p); }
  size_t entries() const { return tmp_.entries(); }

  test::TempDir tmp_;
  const fs::path& dir_ = tmp_.path();
};

std::string names(const WordLibrary& lib) {
  std::string out;
  for (const Topic& t : lib.topics) out += t.name + (t.life ? "*" : "") + " ";
  return out;
}

TEST_F(WordFiles, EachFileFallsBackOnItsOwn) {
  const WordLibrary builtin = builtin_word_sources();
  const std::string library = "@家人 生活\n父母 兄弟\n@@媽祖\n";
  const std::string common = "# 註解\n靈吉凶\n";
  const std::string not_utf8 = read(FIXTURES / "library_neither.txt");  // nor UTF-16, nor Big5
  ASSERT_FALSE(not_utf8.empty());

  struct Case {
    const char* label;
    const std::string* library;  // nullptr: no file
    const std::string* common;
    bool custom;
    bool library_from_disk;
    bool common_from_disk;
  };
  const Case cases[] = {
      {"no files", nullptr, nullptr, false, false, false},
      {"library only", &library, nullptr, true, true, false},
      {"common only", nullptr, &common, true, false, true},
      {"both", &library, &common, true, true, true},
      {"library not UTF-8", &not_utf8, &common, true, false, true},
      {"common not UTF-8", &library, &not_utf8, true, true, false},
      {"both not UTF-8", &not_utf8, &not_utf8, false, false, false},
  };
  for (const Case& c : cases) {
    fs::remove(file(WORD_LIBRARY_FILE));
    fs::remove(file(COMMON_CHARS_FILE));
    if (c.library) write(WORD_LIBRARY_FILE, *c.library);
    if (c.common) write(COMMON_CHARS_FILE, *c.common);
    const WordLibrary lib = load_word_sources(dir_);
    EXPECT_EQ(lib.custom, c.custom) << c.label;
    if (c.library_from_disk) {
      EXPECT_EQ(names(lib), "家人* ") << c.label;
      EXPECT_EQ(total_words(lib), 2u) << c.label;
      ASSERT_EQ(lib.must_appear.size(), 1u) << c.label;
      EXPECT_EQ(word_to_utf8(lib.must_appear[0]), "媽祖");
    } else {
      EXPECT_EQ(names(lib), names(builtin)) << c.label;
      EXPECT_EQ(total_words(lib), 1025u) << c.label;
      EXPECT_TRUE(lib.must_appear.empty()) << c.label;
    }
    if (c.common_from_disk) {
      EXPECT_EQ(word_to_utf8(lib.common_chars), "靈吉凶") << c.label;
    } else {
      EXPECT_EQ(lib.common_chars, builtin.common_chars) << c.label;
    }
  }
}

// What Windows editors write: UTF-16 with a byte-order mark (Notepad's "Unicode") and Big5
// (its "ANSI" on a Traditional-Chinese system) are read and converted, and the status line says
// so; a file in none of the encodings is named as unreadable and its built-in copy is used.
TEST_F(WordFiles, WindowsEncodingsAreReadAndSaid) {
  const WordLibrary builtin = builtin_word_sources();
  struct Case {
    const char* library_fixture;  // nullptr: no 詞庫.txt
    const char* common_fixture;   // nullptr: no 常用字.txt
    std::string topics;           // names() of the loaded library
    std::string common;           // the common characters, or "builtin"
    bool library_from_file;
    std::vector<std::string> notes;
  };
  const std::string builtin_names = names(builtin);
  const Case cases[] = {
      {"library_utf16le.txt", nullptr, "家人* ", "builtin", true, {"詞庫.txt 是 UTF-16 編碼，已轉成 UTF-8 讀取"}},
      {"library_utf16be.txt", nullptr, "家人* ", "builtin", true, {"詞庫.txt 是 UTF-16 編碼，已轉成 UTF-8 讀取"}},
      {"library_big5.txt", "common_big5.txt", "家人* ", "靈吉凶", true,
       {"詞庫.txt 是 Big5 編碼，已轉成 UTF-8 讀取", "常用字.txt 是 Big5 編碼，已轉成 UTF-8 讀取"}},
      {"library_neither.txt", "common_big5.txt", builtin_names, "靈吉凶", false,
       {"詞庫.txt 無法讀取（不是 UTF-8、UTF-16 或 Big5 文字），改用內建詞庫",
        "常用字.txt 是 Big5 編碼，已轉成 UTF-8 讀取"}},
      {nullptr, "library_neither.txt", builtin_names, "builtin", false,
       {"常用字.txt 無法讀取（不是 UTF-8、UTF-16 或 Big5 文字），改用內建常用字"}},
      {"library_bom_crlf.txt", nullptr, "家人* 動物 ", "builtin", true, {}},  // plain UTF-8: nothing said
  };
  for (const Case& c : cases) {
    const std::string label = std::string(c.library_fixture ? c.library_fixture : "-") + " + " +
                              (c.common_fixture ? c.common_fixture : "-");
    fs::remove(file(WORD_LIBRARY_FILE));
    fs::remove(file(COMMON_CHARS_FILE));
    if (c.library_fixture) fs::copy_file(FIXTURES / c.library_fixture, file(WORD_LIBRARY_FILE));
    if (c.common_fixture) fs::copy_file(FIXTURES / c.common_fixture, file(COMMON_CHARS_FILE));
    const WordLibrary lib = load_word_sources(dir_);
    EXPECT_EQ(names(lib), c.topics) << label;
    EXPECT_EQ(lib.library_from_file, c.library_from_file) << label;
    if (c.common == "builtin") {
      EXPECT_EQ(lib.common_chars, builtin.common_chars) << label;
    } else {
      EXPECT_EQ(word_to_utf8(lib.common_chars), c.common) << label;
    }
    EXPECT_EQ(lib.notes, c.notes) << label;
    // The status line carries every note; a library that fell back is never called custom there.
    const std::string status = word_sources_reload_status(lib);
    for (const std::string& note : c.notes) EXPECT_NE(status.find("；" + note), std::string::npos) << label;
    const std::string in_use = word_sources_in_use_text(lib);
    EXPECT_EQ(in_use.find("目前用：自訂詞庫") == 0, c.library_from_file) << label << " " << in_use;
  }
  // The UTF-16 files hold the must-appear word as well.
  fs::remove(file(WORD_LIBRARY_FILE));
  fs::copy_file(FIXTURES / "library_utf16be.txt", file(WORD_LIBRARY_FILE));
  const WordLibrary lib = load_word_sources(dir_);
  ASSERT_EQ(lib.must_appear.size(), 1u);
  EXPECT_EQ(word_to_utf8(lib.must_appear[0]), "媽祖");
}

// Broken UTF-16: an odd byte count or an unpaired surrogate is no text.
TEST_F(WordFiles, BrokenUtf16IsUnreadable) {
  const std::string cases[] = {
      std::string("\xFF\xFE\x40\x00\x41", 5),          // odd length
      std::string("\xFF\xFE\x40\x00\x00\xD8\x41\x00", 8),  // high surrogate, then 'A'
      std::string("\xFE\xFF\xDC\x00", 4),              // lone low surrogate
  };
  for (const std::string& bytes : cases) {
    write(WORD_LIBRARY_FILE, bytes);
    const WordLibrary lib = load_word_sources(dir_);
    EXPECT_FALSE(lib.library_from_file);
    EXPECT_EQ(lib.notes, (std::vector<std::string>{"詞庫.txt 無法讀取（不是 UTF-8、UTF-16 或 Big5 文字），改用內建詞庫"}));
  }
  // A surrogate pair is one character beyond U+FFFF.
  write(WORD_LIBRARY_FILE, std::string("\xFF\xFE\x40\x00\x40\xD8\x00\xDC", 8));
  const WordLibrary lib = load_word_sources(dir_);
  EXPECT_TRUE(lib.library_from_file);
  EXPECT_TRUE(lib.topics.empty());
}


TEST_F(WordFiles, FixtureWithByteOrderMarkAndCrLf) {
  fs::copy_file(FIXTURES / "library_bom_crlf.txt", file(WORD_LIBRARY_FILE));
  fs::copy_file(FIXTURES / "common_repeats.txt", file(COMMON_CHARS_FILE));
  const WordLibrary lib = load_word_sources(dir_);
  EXPECT_TRUE(lib.custom);
  EXPECT_EQ(names(lib), "家人* 動物 ");
  ASSERT_EQ(lib.topics.size(), 2u);
  EXPECT_EQ(word_to_utf8(lib.topics[0].words[0]) + word_to_utf8(lib.topics[0].words[1]), "父母兄弟");
  EXPECT_EQ(lib.must_appear.size(), 1u);
  EXPECT_EQ(word_to_utf8(lib.common_chars), "的一是不了人我");
}

TEST_F(WordFiles, EmptyFileIsReadAndHoldsNothing) {
  write(WORD_LIBRARY_FILE, "");
  write(COMMON_CHARS_FILE, "\xEF\xBB\xBF");
  const WordLibrary lib = load_word_sources(dir_);
  EXPECT_TRUE(lib.custom);
  EXPECT_TRUE(lib.topics.empty());
  EXPECT_TRUE(lib.common_chars.empty());
}

TEST_F(WordFiles, FolderInPlaceOfFileFallsBack) {
  fs::create_directory(file(WORD_LIBRARY_FILE));
  fs::create_directory(file(COMMON_CHARS_FILE));
  const WordLibrary lib = load_word_sources(dir_);
  EXPECT_FALSE(lib.custom);
  EXPECT_EQ(total_words(lib), 1025u);
  // A folder that does not exist at all behaves like an empty one.
  EXPECT_FALSE(load_word_sources(dir_ / "missing").custom);
}

TEST_F(WordFiles, HugeFileLoads) {
  // 50 MB of lines: a header, then word lines mixed with Latin noise and separators.
  const std::string line =
      "山川 abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 ,,,, 。。 @@靈\r\n";
  const size_t lines = 50u * 1024 * 1024 / line.size();
  {
    std::ofstream out(file(WORD_LIBRARY_FILE), std::ios::binary);
    out << "\xEF\xBB\xBF@大 生活\n";
    for (size_t i = 0; i < lines; ++i) out << line;
  }
  ASSERT_GE(fs::file_size(file(WORD_LIBRARY_FILE)), 50u * 1024 * 1024 - line.size());
  const WordLibrary lib = load_word_sources(dir_);
  EXPECT_TRUE(lib.custom);
  ASSERT_EQ(lib.topics.size(), 1u);
  EXPECT_EQ(lib.topics[0].words.size(), lines);
  EXPECT_EQ(lib.must_appear.size(), 1u);
  EXPECT_EQ(lib.common_chars.size(), 1194u);
}

TEST_F(WordFiles, EnormousLinesLoad) {
  // One 16 MB token without separators, then a line that is 16 MB of blanks around one word,
  // then a 16 MB common-character line of one repeated character.
  std::string token;
  token.reserve(16u << 20);
  while (token.size() < (16u << 20)) token += "x山";
  std::string blanks(8u << 20, ' ');
  write(WORD_LIBRARY_FILE, "@大\n" + token + "\n" + blanks + "水" + blanks + "\n");
  std::string common;
  while (common.size() < (16u << 20)) common += "靈";
  write(COMMON_CHARS_FILE, common);

  const WordLibrary lib = load_word_sources(dir_);
  ASSERT_EQ(lib.topics.size(), 1u);
  ASSERT_EQ(lib.topics[0].words.size(), 2u);
  EXPECT_EQ(lib.topics[0].words[0].size(), token.size() / 4);
  EXPECT_EQ(word_to_utf8(lib.topics[0].words[1]), "水");
  EXPECT_EQ(word_to_utf8(lib.common_chars), "靈");
}

TEST_F(WordFiles, ExportWritesMissingFilesWithByteOrderMark) {
  const ExportResult first = export_builtin_word_files(dir_);
  ASSERT_EQ(first.written, (std::vector<std::string>{"詞庫.txt", "常用字.txt"}));
  EXPECT_EQ(first.library_file, file(WORD_LIBRARY_FILE));
  EXPECT_EQ(first.status, "已匯出 詞庫.txt、常用字.txt 到 " + dir_.string() + "，改好存檔後按「重新讀取」");
  EXPECT_EQ(read(file(WORD_LIBRARY_FILE)), "\xEF\xBB\xBF" + std::string(builtin_word_library_text()));
  EXPECT_EQ(read(file(COMMON_CHARS_FILE)), "\xEF\xBB\xBF" + std::string(builtin_common_chars_text()));
  EXPECT_EQ(entries(), 2u) << "no temporary file is left behind";

  // The exported copies load as custom sources equal to the built-in ones.
  const WordLibrary loaded = load_word_sources(dir_);
  const WordLibrary builtin = builtin_word_sources();
  EXPECT_TRUE(loaded.custom);
  EXPECT_EQ(names(loaded), names(builtin));
  EXPECT_EQ(total_words(loaded), total_words(builtin));
  EXPECT_EQ(loaded.common_chars, builtin.common_chars);

  // Again: nothing is written.
  const ExportResult second = export_builtin_word_files(dir_);
  EXPECT_TRUE(second.written.empty());
  EXPECT_EQ(second.status, "詞庫檔已在 " + dir_.string() + "，改好存檔後按「重新讀取」");
  EXPECT_EQ(entries(), 2u);
}

TEST_F(WordFiles, ExportNeverOverwrites) {
  write(WORD_LIBRARY_FILE, "@我的\n山川\n");
  // A dangling link (where this user may make links: not on Windows without developer mode),
  // else a file of the user's own.
  std::error_code no_links;
  fs::create_symlink(dir_ / "nowhere", file(COMMON_CHARS_FILE), no_links);
  if (no_links) write(COMMON_CHARS_FILE, "靈\n");
  const ExportResult r = export_builtin_word_files(dir_);
  EXPECT_TRUE(r.written.empty());
  EXPECT_EQ(read(file(WORD_LIBRARY_FILE)), "@我的\n山川\n");
  EXPECT_FALSE(fs::exists(dir_ / "nowhere"));

  fs::remove(file(COMMON_CHARS_FILE));
  const ExportResult only_common = export_builtin_word_files(dir_);
  EXPECT_EQ(only_common.written, std::vector<std::string>{"常用字.txt"});
  EXPECT_EQ(only_common.status, "已匯出 常用字.txt 到 " + dir_.string() + "，改好存檔後按「重新讀取」");
  EXPECT_EQ(read(file(WORD_LIBRARY_FILE)), "@我的\n山川\n");
}

TEST_F(WordFiles, ExportIntoUnusableFolderSaysWhyNothingWasWritten) {
  // The "folder" is a regular file: both writes fail, and the status must not claim the files
  // are there.
  write("plain", "x");
  const fs::path not_a_folder = file("plain");
  const ExportResult r = export_builtin_word_files(not_a_folder);
  EXPECT_TRUE(r.written.empty());
  const std::string prefix = "無法建立 " + word_file_path(not_a_folder, WORD_LIBRARY_FILE).string() + "：";
  EXPECT_EQ(r.status.substr(0, prefix.size()), prefix);
  EXPECT_GT(r.status.size(), prefix.size());
  EXPECT_EQ(r.status, r.failure);
  EXPECT_EQ(read(not_a_folder), "x");
}

TEST_F(WordFiles, ExportCreatesAMissingFolder) {
  const fs::path sub = dir_ / "新資料夾";
  const ExportResult r = export_builtin_word_files(sub);
  EXPECT_EQ(r.written.size(), 2u);
  EXPECT_TRUE(fs::is_regular_file(word_file_path(sub, COMMON_CHARS_FILE)));
}

}  // namespace
}  // namespace lingban
