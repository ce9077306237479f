/*
 * Keeps named copies of the settings as files in one folder, and turns every outcome into a
 * message for the user. Saving cleans the typed name first and builds the file path from the
 * cleaned one. Loading and deleting take a name as the listing returned it and only check that it
 * stays inside the folder. Nothing is cached between calls: each one works on the folder as it is
 * at that moment.
 */
#include "settings/saved_configs.h"

#include <algorithm>

#include "platform/error_text.h"
#include "platform/file_io.h"
#include "platform/utf8_path.h"
#include "settings/settings_file.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

constexpr std::string_view EXTENSION = ".ini";

std::filesystem::path config_folder(const std::filesystem::path& settings_folder) {
  return settings_folder / path_from_utf8(CONFIG_FOLDER_NAME);
}

// A listed name is only ever a file name inside the folder: refuse anything that could name
// another place (a path separator, a NUL, nothing at all).
bool is_plain_name(std::string_view name) {
  // ".." needs no test of its own, because the extension turns it into "...ini", an ordinary file
  // name.
  return !name.empty() && name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::filesystem::path config_file(const std::filesystem::path& settings_folder, std::string_view name) {
  // The extension is appended as text, so a name with a dot stays whole: "v1.2" becomes
  // "v1.2.ini".
  return config_folder(settings_folder) / path_from_utf8(std::string(name) + std::string(EXTENSION));
}

bool is_replaced(char32_t c) {
  switch (c) {
    case '\\':
    case '/':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|':
      return true;
    default:
      // Control characters include line breaks, which would otherwise end the comment line that
      // config_file_text puts the name in.
      return c < 0x20 || (c >= 0x7F && c <= 0x9F);
  }
}

std::string quoted(std::string_view before, std::string_view name, std::string_view after) {
  std::string out(before);
  out += "「";
  out += name;
  out += "」";
  out += after;
  return out;
}

}  // namespace

std::string clean_config_name(std::string_view name) {
  // Trimming comes before replacing, so a name of spaces alone ends up empty and save_config
  // refuses it, while "/" becomes "_".
  const std::string_view trimmed = trim_unicode_space(name);
  std::string out;
  out.reserve(trimmed.size());
  size_t pos = 0;
  while (pos < trimmed.size()) {
    size_t len = 1;
    const char32_t c = decode_utf8_at(trimmed, pos, len);
    // A genuine U+FFFD in the name takes three bytes and is kept; only a length of 1 marks a byte
    // that could not be decoded.
    const bool invalid = c == 0xFFFD && len == 1;
    if (invalid || is_replaced(c)) {
      out += '_';
    } else {
      out.append(trimmed.substr(pos, len));
    }
    pos += len;
  }
  return out;
}

std::string config_file_text(std::string_view cleaned_name, const BoardSettings& settings) {
  std::string out = "# 澄曜-雲箋靈板 記住的配置：";
  out += cleaned_name;
  out += '\n';
  out += write_settings_text(settings, true);
  return out;
}

ConfigSaveResult save_config(const std::filesystem::path& settings_folder, std::string_view name,
                             const BoardSettings& settings, ConfigFolderPlace place) {
  ConfigSaveResult result;
  result.cleaned_name = clean_config_name(name);
  if (result.cleaned_name.empty()) {
    result.message = "沒有存成：請先輸入配置名稱";
    return result;
  }
  // A failure names the folder: "沒有權限" alone does not say where.
  const std::string folder_named = "（資料夾「" + utf8_of(config_folder(settings_folder)) + "」）";
  std::error_code ec;
  // The return value is also false when the folder already exists, so only the error code tells a
  // failure.
  std::filesystem::create_directories(config_folder(settings_folder), ec);
  if (ec) {
    result.message = "沒有存成：" + error_text(ec) + folder_named;
    return result;
  }
  const ErrorText error = write_file_atomically(config_file(settings_folder, result.cleaned_name),
                                                config_file_text(result.cleaned_name, settings));
  if (!error.empty()) {
    result.message = "沒有存成：" + error + folder_named;
    return result;
  }
  result.saved = true;
  const std::string where = place == ConfigFolderPlace::BesideProgram
                                ? std::string("程式旁的「配置」資料夾")
                                : "「" + utf8_of(config_folder(settings_folder)) + "」資料夾";
  result.message = quoted("已記住配置", result.cleaned_name, "（存在" + where + "）");
  return result;
}

ConfigLoadResult load_config(const std::filesystem::path& settings_folder, std::string_view name) {
  ConfigLoadResult result;
  std::optional<std::string> text;
  if (is_plain_name(name)) text = read_whole_file(config_file(settings_folder, name));
  // A file with any malformed UTF-8 is refused whole instead of being loaded in part.
  if (!text || !is_well_formed_utf8(*text)) {
    result.message = quoted("讀不到配置", name, "");
    return result;
  }
  result.settings = read_settings_text(*text);
  result.message = quoted("已載入配置", name, "");
  return result;
}

ConfigDeleteResult delete_config(const std::filesystem::path& settings_folder, std::string_view name) {
  if (!is_plain_name(name)) return {};
  std::error_code ec;
  const std::filesystem::path file = config_file(settings_folder, name);
  // std::filesystem::remove would also delete an empty folder, so folders are turned away first.
  // symlink_status does not follow links, so a link to a folder counts as a link and is itself
  // removed.
  if (std::filesystem::is_directory(std::filesystem::symlink_status(file, ec))) return {};
  // remove returns false without an error when the file does not exist; that too counts as not
  // deleted.
  if (!std::filesystem::remove(file, ec) || ec) return {};
  return {true, quoted("已刪除配置", name, "")};
}

std::vector<std::string> list_configs(const std::filesystem::path& settings_folder) {
  struct Entry {
    std::string name;
    std::filesystem::file_time_type modified;
  };
  std::vector<Entry> entries;
  std::error_code ec;
  std::filesystem::directory_iterator it(config_folder(settings_folder), ec);
  if (ec) return {};
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) break;
    // Requiring more than the extension's length also keeps the substr below from starting before
    // the beginning of the name.
    const std::string file_name = utf8_of(it->path().filename());
    // "{name}.ini" with a non-empty name; ".ini" alone has no extension.
    if (file_name.size() <= EXTENSION.size() ||
        std::string_view(file_name).substr(file_name.size() - EXTENSION.size()) != EXTENSION) {
      continue;
    }
    // A separate error code, so that an unreadable time does not look like a failed listing.
    std::error_code time_ec;
    auto modified = it->last_write_time(time_ec);
    // The earliest possible time puts the entry at the end of the list instead of dropping it.
    if (time_ec) modified = std::filesystem::file_time_type::min();
    entries.push_back({file_name.substr(0, file_name.size() - EXTENSION.size()), modified});
  }
  // A failed increment also ends the loop, so the error is tested again here: a listing that broke
  // off gives an empty list, not a partial one.
  if (ec) return {};
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.modified > b.modified; });
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (Entry& e : entries) names.push_back(std::move(e.name));
  return names;
}

}  // namespace lingban
