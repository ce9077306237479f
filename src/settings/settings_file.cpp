/*
 * Turns BoardSettings into the text of the settings file and back, and carries that text to and
 * from a folder. Reading splits each line at its first "=" and offers the pair to the field table,
 * then to a short list of special keys; writing goes through the table rows, the circles and, when
 * asked, the seed. The save functions look at what stands under the file's name before they write.
 * The keeping save first renames an unreadable file, because the write that follows would replace
 * it.
 */
#include "settings/settings_file.h"

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/file_io.h"
#include "platform/program_folder.h"
#include "platform/utf8_path.h"
#include "settings/number_syntax.h"
#include "settings/settings_fields.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

// Trimming leaves these three bytes in place, since is_unicode_space does not count U+FEFF as
// white space, so the reader strips them from the key itself.
constexpr std::string_view BOM = "\xEF\xBB\xBF";

// ---- Lines outside the field table ----

// "circle={profile}|{x}|{y}|{d}|{text}": one user circle, added to its profile's list. A line
// without exactly five parts, with a bad number or an unknown profile adds nothing.
void read_circle_line(std::string_view value, BoardSettings& s) {
  std::array<std::string_view, 5> parts;
  size_t count = 0;
  // Counting goes on past the fifth part so that a line with too many is noticed:
  // "0|0.5|0.5|30|a|b" gives 6 and is dropped, not cut to the text "a".
  for_each_part(value, '|', [&](std::string_view part) {
    if (count < parts.size()) parts[count] = part;
    ++count;
  });
  if (count != parts.size()) return;
  const auto index = parse_u64(trim_unicode_space(parts[0]));
  const auto x = parse_f32(trim_unicode_space(parts[1]));
  const auto y = parse_f32(trim_unicode_space(parts[2]));
  const auto d = parse_f32(trim_unicode_space(parts[3]));
  // All parts are checked before the list is touched; the index must be in range because it picks
  // the array element below.
  if (!index || *index >= PROFILE_COUNT || !x || !y || !d) return;
  // Numbers out of range are pulled in, not refused: an x of 1.7 becomes 1. The text part is not
  // trimmed on its own.
  s.circles[*index].push_back(Circle{std::clamp(*x, 0.0f, 1.0f), std::clamp(*y, 0.0f, 1.0f),
                                     std::clamp(*d, limits::CIRCLE_D_MIN, limits::CIRCLE_D_MAX),
                                     std::string(parts[4])});
}

void write_circle_lines(const BoardSettings& s, std::string& out) {
  for (int profile = 0; profile < PROFILE_COUNT; ++profile) {
    for (const Circle& c : s.circles[profile]) {
      out += "circle=";
      out += std::to_string(profile);
      out += '|';
      out += format_f32_fixed(c.x, 4);
      out += '|';
      out += format_f32_fixed(c.y, 4);
      out += '|';
      out += format_f32(c.d);
      out += '|';
      // A "|" left in the text would add a part and read_circle_line would drop the circle, so
      // "是|否" is written as "是 否".
      out += blank_out(c.text, "\r\n|");
      out += '\n';
    }
  }
}

// "coin_mm=": an older single value for the screen grid's centre circle; a bad value resets it.
void read_old_coin_line(std::string_view value, BoardSettings& s) {
  const float fallback = settings_defaults().center_mm[PROFILE_SCREEN_GRID];
  s.center_mm[PROFILE_SCREEN_GRID] =
      std::clamp(parse_f32(value).value_or(fallback), limits::CENTER_MM_MIN, limits::CENTER_MM_MAX);
}

// "seed=": only saved configurations carry it; a bad value keeps the seed the record holds.
void read_seed_line(std::string_view value, BoardSettings& s) {
  if (const auto v = parse_u64(value)) s.seed = *v;
}

struct SpecialLine {
  std::string_view key;
  void (*read)(std::string_view value, BoardSettings& s);
};
constexpr SpecialLine SPECIAL_LINES[] = {
    {"circle", read_circle_line},
    {"coin_mm", read_old_coin_line},
    {"seed", read_seed_line},
};

void apply_line(std::string_view key, std::string_view value, BoardSettings& s) {
  // The table comes first, so a key it holds never reaches SPECIAL_LINES; a key found in neither
  // changes nothing.
  if (const SettingsField* field = find_settings_field(key)) {
    read_settings_field(*field, value, s);
    return;
  }
  for (const SpecialLine& line : SPECIAL_LINES) {
    if (key == line.key) {
      line.read(value, s);
      return;
    }
  }
}

}  // namespace

std::string write_settings_text(const BoardSettings& s, bool include_seed) {
  std::string out;
  out.reserve(1024);
  // The header holds no "=", so read_settings_text skips it.
  out += SETTINGS_HEADER;
  out += '\n';
  for (const SettingsField& field : settings_fields()) write_settings_field(field, s, out);
  write_circle_lines(s, out);
  if (include_seed) out += "seed=" + std::to_string(s.seed) + '\n';
  return out;
}

BoardSettings read_settings_text(std::string_view text) {
  BoardSettings s;
  for_each_line(text, [&](std::string_view line) {
    // A value may hold further "=" signs: "a=b=c" gives the key "a" and the value "b=c".
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) return;
    std::string_view key = trim_unicode_space(line.substr(0, eq));
    while (key.substr(0, BOM.size()) == BOM) key.remove_prefix(BOM.size());
    apply_line(key, trim_unicode_space(line.substr(eq + 1)), s);
  });
  return s;
}

ErrorText save_settings_file(const std::filesystem::path& folder, const BoardSettings& settings) {
  if (ErrorText e = ensure_folder(folder); !e.empty()) return e;
  if (ErrorText e = settings_file_refused(folder); !e.empty()) return e;
  return write_file_atomically(folder / path_from_utf8(SETTINGS_FILE_NAME), write_settings_text(settings, false));
}

BoardSettings load_settings_file(const std::filesystem::path& folder) { return read_settings_file(folder).settings; }

// ---- A settings file that cannot be read ----

bool is_unreadable_settings_text(std::string_view bytes) {
  // NUL is itself valid UTF-8, so it needs its own test; it catches UTF-16 text of plain ASCII
  // letters, where every second byte is zero.
  return bytes.find('\0') != std::string_view::npos || !is_well_formed_utf8(bytes);
}

SettingsFileLoad read_settings_file(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / path_from_utf8(SETTINGS_FILE_NAME);
  const std::optional<std::string> text = read_whole_file(file);
  SettingsFileLoad load;
  if (text && !is_unreadable_settings_text(*text)) {
    load.settings = read_settings_text(*text);
    return load;
  }
  // Reached when the read failed or the bytes were refused; load.settings still holds the
  // defaults. The error_code form does not throw, and a missing file leaves both flags false.
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(file, ec);
  load.unreadable = std::filesystem::is_regular_file(st);
  load.not_a_file = std::filesystem::exists(st) && !load.unreadable;
  return load;
}

ErrorText settings_file_refused(const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / std::string(SETTINGS_FILE_NAME);
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(file, ec);
  if (!std::filesystem::exists(st) || std::filesystem::is_regular_file(st)) return {};
  return file.string() + " 不是一般檔案";
}

namespace {

// "設定.ini.無法讀取", then "….無法讀取.2", "….無法讀取.3", …
std::string kept_name(int n) {
  std::string name = std::string(SETTINGS_FILE_NAME) + std::string(UNREADABLE_SUFFIX);
  if (n > 1) name.append(".").append(std::to_string(n));
  return name;
}

constexpr int KEPT_NAMES_TRIED = 1000;

}  // namespace

SettingsSave save_settings_file_keeping(const std::filesystem::path& folder, const BoardSettings& settings,
                                        bool& keep_unreadable) {
  SettingsSave result;
  // A pipe, device or folder under the settings file's name is neither moved aside nor written
  // into (writing into a pipe would wait for a reader); the flag stays for when it is gone.
  if (ErrorText refused = settings_file_refused(folder); !refused.empty()) {
    result.error = std::move(refused);
    result.message = std::string("設定檔無法讀取，所以沒有存檔：").append(result.error);
    return result;
  }
  if (keep_unreadable && read_settings_file(folder).unreadable) {
    const std::filesystem::path file = folder / path_from_utf8(SETTINGS_FILE_NAME);
    // Starting at EEXIST lets the loop run the first time. It goes on only while a name is taken;
    // success (0) or another error stops it, with name holding the last one tried.
    int err = EEXIST;
    std::string name;
    for (int n = 1; n <= KEPT_NAMES_TRIED && err == EEXIST; ++n) {
      name = kept_name(n);
      err = rename_to_new_name(file, folder / path_from_utf8(name));
    }
    // Also true when all KEPT_NAMES_TRIED names are taken. Returning here leaves the flag set, so
    // the next save tries again.
    if (err != 0) {
      result.error = error_text(err);
      result.message = std::string("設定檔無法讀取，也無法另存，所以沒有存檔：").append(result.error);
      return result;
    }
    result.message = std::string("設定檔無法讀取，已另存為「").append(name).append("」，改用預設值");
  }
  // Cleared before the write: if that fails, error is set while message still names the kept file.
  keep_unreadable = false;
  result.error = save_settings_file(folder, settings);
  return result;
}

}  // namespace lingban
