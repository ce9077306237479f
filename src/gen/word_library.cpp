/*
 * Turns word-list bytes into a WordLibrary and produces the texts that tell the user which lists
 * are in use. Bytes from disk are first brought to UTF-8, then cut into trimmed lines, then
 * tokens, then CJK code points. The library file and the common-character file are handled
 * independently, so either can fall back to its built-in copy while the other comes from disk. The
 * built-in lists are parsed once, on first use, and kept for the life of the process. Exporting
 * writes the same built-in texts that the fallback parses.
 */
#include "gen/word_library.h"

#include "platform/big5_text.h"
#include "platform/error_text.h"
#include "settings/text_syntax.h"
#include "platform/file_io.h"
#include "platform/program_folder.h"
#include "platform/utf8_path.h"

#include <algorithm>
#include <optional>
#include <set>
#include <system_error>

namespace lingban {

namespace data {
std::string_view word_library_text();
std::string_view common_chars_text();
std::string_view big5_fill_text();
}  // namespace data

namespace {

// As a decoded code point. Plain UTF-8 files keep their mark when read; left in place, it would
// hide a "#" or "@" at the start of the first line.
constexpr uint32_t BOM = 0xFEFF;

// The line with white space and byte-order marks removed from its start and white space from
// its end.
std::string_view trim_line(std::string_view line) {
  size_t begin = 0;
  while (begin < line.size()) {
    size_t len = 0;
    const uint32_t cp = decode_utf8_at(line, begin, len);
    if (!is_unicode_space(cp) && cp != BOM) break;
    begin += len;
  }
  size_t end = line.size();
  while (end > begin) {
    // Step back to the start of the last code point.
    size_t start = end - 1;
    // A UTF-8 code point has at most four bytes, so the walk over continuation bytes stops there
    // even in malformed text. For U+3000 (E3 80 80) it steps back twice to reach E3.
    while (start > begin && (static_cast<unsigned char>(line[start]) & 0xC0u) == 0x80u &&
           end - start < 4) {
      --start;
    }
    size_t len = 0;
    const uint32_t cp = decode_utf8_at(line, start, len);
    // If decoding from start does not end exactly at end, the tail is not one whole code point and
    // is left as it is.
    if (start + len != end || !is_unicode_space(cp)) break;
    end = start;
  }
  return line.substr(begin, end - begin);
}

// Calls f(trimmed line) for every line that is neither empty nor a "#" comment.
// Lines end as for_each_line says: LF, CR LF or a lone CR.
template <typename F>
void for_each_content_line(std::string_view text, F&& f) {
  for_each_line(text, [&](std::string_view line) {
    const std::string_view t = trim_line(line);
    // The "#" test comes after trimming, so an indented comment is skipped too. A "#" later in a
    // line does not start a comment.
    if (!t.empty() && t.front() != '#') f(t);
  });
}

// Calls f(token) for each maximal run of non-separator characters.
template <typename F>
void for_each_token(std::string_view text, F&& f) {
  // start is npos while no token is open, so neighbouring separators produce no empty tokens. In
  // "天空、大海" the first token is reported at "、" and the second after the loop, at the end of the
  // text.
  size_t i = 0;
  size_t start = std::string_view::npos;
  while (i < text.size()) {
    size_t len = 0;
    const uint32_t cp = decode_utf8_at(text, i, len);
    if (is_separator(cp)) {
      if (start != std::string_view::npos) f(text.substr(start, i - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = i;
    }
    i += len;
  }
  if (start != std::string_view::npos) f(text.substr(start));
}

// Other characters are dropped without splitting the word: "天a空" gives the single word 天空. The
// result is empty when the piece has no CJK character, which callers storing words must check, as
// a Word is never empty.
Word cjk_of(std::string_view piece) {
  Word w;
  for (size_t i = 0; i < piece.size();) {
    size_t len = 0;
    const uint32_t cp = decode_utf8_at(piece, i, len);
    if (is_cjk(cp)) w.push_back(cp);
    i += len;
  }
  return w;
}

// u8string gives UTF-8 whatever the platform's native path encoding; the cast is needed because
// char8_t is a type distinct from char.
std::string path_to_utf8(const std::filesystem::path& p) {
  const std::u8string s = p.u8string();
  return std::string(reinterpret_cast<const char*>(s.data()), s.size());
}

// The static is initialised on the first call, once even with several threads. The common
// characters are added separately because parse_word_library leaves them empty.
const WordLibrary& builtin_sources_cached() {
  static const WordLibrary lib = [] {
    WordLibrary l = parse_word_library(builtin_word_library_text());
    l.common_chars = parse_common_chars(builtin_common_chars_text());
    return l;
  }();
  return lib;
}

// Keeps the list's own order, since big5_fill hands out a prefix of it. Unlike parse_common_chars,
// it does not remove duplicates.
const std::vector<uint32_t>& big5_all() {
  static const std::vector<uint32_t> list = [] {
    std::vector<uint32_t> out;
    for_each_content_line(builtin_big5_fill_text(), [&](std::string_view line) {
      const Word chars = cjk_of(line);
      out.insert(out.end(), chars.begin(), chars.end());
    });
    return out;
  }();
  return list;
}

std::string counts_text(const WordLibrary& lib) {
  return std::to_string(lib.topics.size()) + " 個主題、" + std::to_string(total_words(lib)) +
         " 個詞、常用字 " + std::to_string(lib.common_chars.size()) + " 個、必出詞 " +
         std::to_string(lib.must_appear.size()) + " 個";
}

}  // namespace

bool is_separator(uint32_t cp) {
  switch (cp) {
    case ',':
    case 0xFF0C:  // ，
    case 0x3001:  // 、
    case ';':
    case 0xFF1B:  // ；
    case '/':
    case '|':
    case 0x3002:  // 。
    case '.':
      return true;
    default:
      return is_unicode_space(cp);
  }
}

// "#" and "@" have no special meaning here: they are merely non-CJK characters that cjk_of drops.
// Repeated words are kept.
std::vector<Word> split_words(std::string_view text) {
  std::vector<Word> words;
  for_each_token(text, [&](std::string_view piece) {
    Word w = cjk_of(piece);
    if (!w.empty()) words.push_back(std::move(w));
  });
  return words;
}

WordLibrary parse_word_library(std::string_view text) {
  WordLibrary lib;
  std::set<Word> must_seen;
  // Index of the topic receiving word lines; none before the first "@" line.
  size_t current = SIZE_MAX;

  for_each_content_line(text, [&](std::string_view line) {
    // Reset for each line and settled by the first token that is not an "@@" word. "@動物 生活 貓"
    // opens topic 動物, marks it daily-life and ignores 貓. In "貓 @狗" the line is already a word
    // line, so 狗 becomes an ordinary word.
    enum class Kind { Undecided, Header, Words } kind = Kind::Undecided;
    for_each_token(line, [&](std::string_view token) {
      // "@@" words count wherever they stand and are removed from the line.
      if (token.size() >= 2 && token[0] == '@' && token[1] == '@') {
        Word w = cjk_of(token.substr(2));
        // insert copies w, so it is still intact for the move. The first occurrence fixes the
        // order, and the word does not join the current topic.
        if (!w.empty() && must_seen.insert(w).second) lib.must_appear.push_back(std::move(w));
        return;
      }
      if (kind == Kind::Undecided) {
        if (token.front() == '@') {
          kind = Kind::Header;
          lib.topics.push_back(Topic{std::string(token.substr(1)), false, {}});
          // An index rather than a pointer, because a later push_back may move the topics.
          current = lib.topics.size() - 1;
          return;
        }
        kind = Kind::Words;
      }
      if (kind == Kind::Header) {
        if (token == "生活") lib.topics[current].life = true;
        return;
      }
      Word w = cjk_of(token);
      if (w.empty()) return;
      // Created only when a real word needs it. It is marked daily-life, so these words also
      // remain available to a request restricted to such topics.
      if (current == SIZE_MAX) {
        lib.topics.push_back(Topic{std::string(UNSORTED_TOPIC), true, {}});
        current = lib.topics.size() - 1;
      }
      lib.topics[current].words.push_back(std::move(w));
    });
  });

  // Done last because current indexes into topics while parsing; erasing earlier would shift the
  // positions.
  std::erase_if(lib.topics, [](const Topic& t) { return t.words.empty(); });
  return lib;
}

std::vector<uint32_t> parse_common_chars(std::string_view text) {
  std::vector<uint32_t> out;
  std::vector<bool> seen(CJK_END, false);
  for_each_content_line(text, [&](std::string_view line) {
    for (size_t i = 0; i < line.size();) {
      size_t len = 0;
      const uint32_t cp = decode_utf8_at(line, i, len);
      i += len;
      // The order of the tests matters: is_cjk guarantees cp < CJK_END, the size of seen, before
      // it is used as an index.
      if (!is_cjk(cp) || seen[cp]) continue;
      seen[cp] = true;
      out.push_back(cp);
    }
  });
  return out;
}

std::string_view builtin_word_library_text() { return data::word_library_text(); }
std::string_view builtin_common_chars_text() { return data::common_chars_text(); }
std::string_view builtin_big5_fill_text() { return data::big5_fill_text(); }

WordLibrary builtin_word_sources() { return builtin_sources_cached(); }

std::vector<uint32_t> big5_fill(size_t n) {
  const std::vector<uint32_t>& all = big5_all();
  // Without the minimum, an n beyond the list's length would form an iterator past its end.
  return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size()))};
}

std::filesystem::path word_file_path(const std::filesystem::path& folder, std::string_view name) {
  return folder / path_from_utf8(name);
}

namespace {

// UTF-8 of UTF-16 bytes after their byte-order mark; std::nullopt for an odd byte count or an
// unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::string_view bytes, bool big_endian) {
  if (bytes.size() % 2 != 0) return std::nullopt;
  // Reads bytes i and i + 1, so i must be even and below the size. The unsigned casts keep bytes
  // from 0x80 up from being sign-extended.
  auto unit = [&](size_t i) -> uint32_t {
    const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
    return big_endian ? (uint32_t(a) << 8 | b) : (uint32_t(b) << 8 | a);
  };
  std::string out;
  // Enough for the worst case: a two-byte unit becomes at most three UTF-8 bytes, and a four-byte
  // surrogate pair becomes four.
  out.reserve(bytes.size() * 3 / 2);
  for (size_t i = 0; i < bytes.size(); i += 2) {
    uint32_t cp = unit(i);
    // A valid pair's low half is skipped below, so one met here has no high half before it.
    if (cp >= 0xDC00 && cp <= 0xDFFF) return std::nullopt;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      if (i + 2 >= bytes.size()) return std::nullopt;
      const uint32_t low = unit(i + 2);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // For D840 DC0B: 0x10000 + (0x40 << 10) + 0x0B = 0x2000B.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    }
    append_utf8(out, cp);
  }
  return out;
}

// The two fields are independent: text alone for plain UTF-8, both for a converted file, a note
// alone for undecodable bytes, neither when no bytes could be read.
struct WordFileText {
  std::optional<std::string> text;  // UTF-8; nullopt when the file is missing or unreadable
  std::string note;                 // what the user is told about the file; empty for plain UTF-8
};

// Reads a word file as UTF-8 text: UTF-8 as it is, UTF-16 of either byte order by its byte-order
// mark, and Big5 when the bytes are not UTF-8 but are Big5. A missing file is silent; a file in
// none of these encodings is named in the note.
WordFileText read_word_file(const std::filesystem::path& folder, std::string_view name,
                            std::string_view builtin_name) {
  std::optional<std::string> bytes = read_whole_file(word_file_path(folder, name));
  if (!bytes) return {};
  const std::string file(name);
  // Compared with char literals because char may be signed, in which case the byte would never
  // equal the int 0xFF. Once a mark matches, no other encoding is tried; a failed conversion goes
  // to the final return.
  if (bytes->size() >= 2 && ((*bytes)[0] == '\xFF' && (*bytes)[1] == '\xFE')) {
    if (auto t = utf16_to_utf8(std::string_view(*bytes).substr(2), false)) {
      return {std::move(t), file + " 是 UTF-16 編碼，已轉成 UTF-8 讀取"};
    }
  } else if (bytes->size() >= 2 && ((*bytes)[0] == '\xFE' && (*bytes)[1] == '\xFF')) {
    if (auto t = utf16_to_utf8(std::string_view(*bytes).substr(2), true)) {
      return {std::move(t), file + " 是 UTF-16 編碼，已轉成 UTF-8 讀取"};
    }
  } else if (is_well_formed_utf8(*bytes)) {
    return {std::move(bytes), {}};
  } else if (auto t = big5_to_utf8(*bytes)) {
    return {std::move(t), file + " 是 Big5 編碼，已轉成 UTF-8 讀取"};
  }
  return {std::nullopt, file + " 無法讀取（不是 UTF-8、UTF-16 或 Big5 文字），改用內建" + std::string(builtin_name)};
}

}  // namespace

WordLibrary load_word_sources(const std::filesystem::path& folder) {
  const WordLibrary& builtin = builtin_sources_cached();
  WordLibrary lib;
  WordFileText file = read_word_file(folder, WORD_LIBRARY_FILE, "詞庫");
  if (!file.note.empty()) lib.notes.push_back(file.note);
  // A readable file replaces the built-in topics and must-appear words together, without merging,
  // even if it parses to no words at all.
  if (file.text) {
    WordLibrary parsed = parse_word_library(*file.text);
    lib.topics = std::move(parsed.topics);
    lib.must_appear = std::move(parsed.must_appear);
    lib.custom = true;
    lib.library_from_file = true;
  } else {
    lib.topics = builtin.topics;
    lib.must_appear = builtin.must_appear;
  }

  file = read_word_file(folder, COMMON_CHARS_FILE, "常用字");
  if (!file.note.empty()) lib.notes.push_back(file.note);
  if (file.text) {
    lib.common_chars = parse_common_chars(*file.text);
    lib.custom = true;
  } else {
    lib.common_chars = builtin.common_chars;
  }
  return lib;
}

WordFilesStamp word_files_stamp(const std::filesystem::path& folder) {
  WordFilesStamp stamp;
  auto look = [&](std::string_view name, std::optional<std::filesystem::file_time_type>& time, std::uintmax_t& size) {
    std::error_code ec;
    const std::filesystem::path file = word_file_path(folder, name);
    const std::filesystem::file_time_type t = std::filesystem::last_write_time(file, ec);
    // The error_code overloads report failure instead of throwing; returning here leaves the time
    // empty and the size 0.
    if (ec) return;
    const std::uintmax_t n = std::filesystem::file_size(file, ec);
    time = t;
    // The size reveals a change of length even when two saves carry the same time stamp.
    size = ec ? 0 : n;
  };
  look(WORD_LIBRARY_FILE, stamp.library_time, stamp.library_size);
  look(COMMON_CHARS_FILE, stamp.common_time, stamp.common_size);
  return stamp;
}

ExportResult export_builtin_word_files(const std::filesystem::path& folder) {
  ExportResult result;
  result.library_file = word_file_path(folder, WORD_LIBRARY_FILE);
  std::error_code ec;
  // The outcome is not tested here: if the folder is still missing, the writes below fail and
  // their error text reaches the status.
  std::filesystem::create_directories(folder, ec);

  const struct {
    std::string_view name;
    std::string_view text;
  } files[] = {{WORD_LIBRARY_FILE, builtin_word_library_text()},
               {COMMON_CHARS_FILE, builtin_common_chars_text()}};
  for (const auto& file : files) {
    const std::filesystem::path target = word_file_path(folder, file.name);
    // Anything already there under that name (even a dangling link) is left alone.
    if (std::filesystem::exists(std::filesystem::symlink_status(target, ec))) continue;
    std::string bytes = "\xEF\xBB\xBF";
    bytes.append(file.text);
    const int err = write_new_file_exclusive(target, bytes);
    if (err == 0) {
      result.written.emplace_back(file.name);
    } else if (result.failure.empty()) {
      result.failure = "無法建立 " + path_to_utf8(target) + "：" + error_text(err);
    }
  }

  const std::string where = path_to_utf8(folder);
  if (!result.failure.empty()) {
    // Saying the files are there when a write failed would send the user looking for nothing.
    result.status = result.failure;
  } else if (!result.written.empty()) {
    std::string names;
    for (size_t i = 0; i < result.written.size(); ++i) {
      if (i > 0) names += "、";
      names += result.written[i];
    }
    result.status = "已匯出 " + names + " 到 " + where + "，改好存檔後按「重新讀取」";
  } else {
    // Reached when nothing failed and nothing was written, meaning both names were already taken.
    result.status = "詞庫檔已在 " + where + "，改好存檔後按「重新讀取」";
  }
  return result;
}

// Counts repeated words each time they occur; must-appear words and common characters are not
// included.
size_t total_words(const WordLibrary& lib) {
  size_t n = 0;
  for (const Topic& t : lib.topics) n += t.words.size();
  return n;
}

namespace {
// The status text followed by what was noticed about the files, each after "；".
std::string with_notes(std::string status, const WordLibrary& lib) {
  for (const std::string& note : lib.notes) status += "；" + note;
  return status;
}
}  // namespace

std::string word_sources_ready_status(const WordLibrary& lib) {
  return with_notes("就緒。詞庫 " + counts_text(lib), lib);
}

std::string word_sources_reload_status(const WordLibrary& lib) {
  return with_notes(std::string("已讀取") + (lib.custom ? "自訂" : "內建") + "詞庫：" + counts_text(lib), lib);
}

std::string word_sources_in_use_text(const WordLibrary& lib, const std::filesystem::path& elsewhere) {
  if (!lib.custom) return "目前用：內建詞庫";
  const std::string where = elsewhere.empty() ? std::string(beside_program_words()) + "的檔案"
                                              : path_to_utf8(elsewhere) + " 裡的檔案";
  // custom without library_from_file means that only the common-character file came from disk.
  if (!lib.library_from_file) return "目前用：內建詞庫、自訂常用字（" + where + "）";
  return "目前用：自訂詞庫（" + where + "）";
}

}  // namespace lingban
