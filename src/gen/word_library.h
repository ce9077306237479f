// Word sources of a board: the word library (topics of words plus must-appear words), the
// common-character list in frequency order, and the Big5 fill list used as a last resort.
// Text formats, loading from the program folder with per-file fallback to the built-in copies,
// and the export of the built-in copies for the user to edit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/text_syntax.h"  // the UTF-8 helpers word lists are read and written with

namespace lingban {

// A non-empty sequence of CJK characters, as code points. Single-character words are allowed.
using Word = std::vector<uint32_t>;

struct Topic {
  std::string name;          // UTF-8, the text after "@" up to the first white space
  bool life = false;         // marked "生活": daily-life vocabulary
  std::vector<Word> words;   // in file order; duplicates are kept
};

struct WordLibrary {
  std::vector<Topic> topics;            // file order; topics without words are removed
  std::vector<uint32_t> common_chars;   // distinct CJK characters, most frequent first
  std::vector<Word> must_appear;        // distinct "@@" words in file order
  bool custom = false;                  // at least one of the two files was read from disk
  bool library_from_file = false;       // the topics and must-appear words came from 詞庫.txt
  // What the status line tells about the files besides the counts: a file converted from
  // another encoding, or one that could not be read and was replaced by its built-in copy.
  std::vector<std::string> notes;
};

// File names in the program folder (UTF-8).
inline constexpr std::string_view WORD_LIBRARY_FILE = "詞庫.txt";
inline constexpr std::string_view COMMON_CHARS_FILE = "常用字.txt";
// Name of the topic that collects word lines standing before the first "@" line.
inline constexpr std::string_view UNSORTED_TOPIC = "未分類";
// The part of the Big5 fill list used by the radical order and the word-chain fallback.
inline constexpr size_t BIG5_FILL_USED = 3800;
// Size of the whole built-in Big5 fill list (Big5 A440–C67E).
inline constexpr size_t BIG5_FILL_TOTAL = 5401;

// Every CJK character lies below this (extension H ends at U+323AF).
inline constexpr uint32_t CJK_END = 0x323B0;

// CJK character: U+3400–U+4DBF, U+4E00–U+9FFF, U+F900–U+FAFF, U+20000–U+2FFFF (extensions B–F
// and the compatibility supplement) and U+30000–U+323AF (extensions G and H).
constexpr bool is_cjk(uint32_t cp) {
  return (cp >= 0x3400 && cp <= 0x4DBF) || (cp >= 0x4E00 && cp <= 0x9FFF) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0x20000 && cp <= 0x2FFFF) ||
         (cp >= 0x30000 && cp < CJK_END);
}

// Unicode white space (`is_unicode_space`, settings/text_syntax.h), or one of ",，、;；/|。." (the full-width slash and bar are not separators).
bool is_separator(uint32_t cp);


// ---- Parsing -------------------------------------------------------------------------------
// Cuts the text at separators; from each piece keeps its CJK characters; pieces with none are
// skipped. Used for library word lines and for the user's fixed text.
std::vector<Word> split_words(std::string_view text);

// Parses a word-library text: fills topics and must_appear (common_chars empty, custom false).
WordLibrary parse_word_library(std::string_view text);

// Parses a common-character text: distinct CJK characters of the non-comment lines, in order.
std::vector<uint32_t> parse_common_chars(std::string_view text);

// ---- Built-in copies ------------------------------------------------------------------------
// The built-in texts, exactly as exported (without byte-order mark).
std::string_view builtin_word_library_text();
std::string_view builtin_common_chars_text();
std::string_view builtin_big5_fill_text();

// The built-in library and common characters parsed together (custom = false).
WordLibrary builtin_word_sources();

// The first n characters of the Big5 fill list (fewer when n exceeds its length).
std::vector<uint32_t> big5_fill(size_t n = BIG5_FILL_USED);

// ---- Program folder -------------------------------------------------------------------------
// "詞庫.txt" / "常用字.txt" (or any UTF-8 name) inside a folder.
std::filesystem::path word_file_path(const std::filesystem::path& folder, std::string_view name);

// Reads 詞庫.txt and 常用字.txt from the folder. Each file is used when it can be read whole as
// UTF-8 text, as UTF-16 with a byte-order mark (either order), or, when it is not UTF-8, as Big5;
// a converted file gets a note ("詞庫.txt 是 Big5 編碼，已轉成 UTF-8 讀取"). Otherwise its built-in
// copy is used, independently of the other file; a file that exists but is in none of these
// encodings gets a note saying so, a missing one none. custom is true when at least one file
// came from disk. Never fails.
WordLibrary load_word_sources(const std::filesystem::path& folder);

// When each word file was last changed, and its size; a missing file has neither. Two stamps
// differ when a file was saved, added or removed in between.
struct WordFilesStamp {
  std::optional<std::filesystem::file_time_type> library_time, common_time;
  std::uintmax_t library_size = 0, common_size = 0;
  bool operator==(const WordFilesStamp&) const = default;
};

// The stamp of 詞庫.txt and 常用字.txt in the folder. Never fails: a file that cannot be looked
// at counts as missing.
WordFilesStamp word_files_stamp(const std::filesystem::path& folder);

struct ExportResult {
  std::vector<std::string> written;     // file names written ("詞庫.txt", "常用字.txt")
  std::filesystem::path library_file;   // folder / "詞庫.txt", for opening in an editor
  std::string status;                   // the status-line text
  std::string failure;                  // why a missing file could not be written; empty if none
};

// Writes the built-in texts, preceded by a UTF-8 byte-order mark, as 詞庫.txt and then
// 常用字.txt into the folder, skipping any file that already exists (never overwritten). A failed
// write does not stop the other file; the status then names the failure instead of claiming the
// files are there. Opening 詞庫.txt with the system's program is left to the caller.
ExportResult export_builtin_word_files(const std::filesystem::path& folder);

// ---- Counts and status texts ---------------------------------------------------------------
size_t total_words(const WordLibrary& lib);
// "就緒。詞庫 {} 個主題、{} 個詞、常用字 {} 個、必出詞 {} 個", then each of lib.notes after "；"
std::string word_sources_ready_status(const WordLibrary& lib);
// "已讀取{}詞庫：{} 個主題、{} 個詞、常用字 {} 個、必出詞 {} 個" with 自訂 / 內建, then the notes
std::string word_sources_reload_status(const WordLibrary& lib);
// "目前用：自訂詞庫（exe 旁的檔案）" (on Windows; "程式旁的檔案" elsewhere, beside_program_words)
// or "目前用：內建詞庫". `elsewhere` is the folder of the
// custom files, as the window shows it, when it is not the program's own folder (an installed
// copy keeps them in its XDG data folder); the text then names it: "目前用：自訂詞庫（{folder} 裡的檔案）".
// When only 常用字.txt came from disk it reads "目前用：內建詞庫、自訂常用字（…）".
std::string word_sources_in_use_text(const WordLibrary& lib, const std::filesystem::path& elsewhere = {});

}  // namespace lingban
