/*
 * Turns what was typed or picked in a save dialog into a path to write, the files that would be
 * replaced, or an error text. check_save_target is the centre: it trims the texts, splits the name
 * into folder and file, adds the extension, then looks on disk for the files the save would write.
 * The same extension and file rules serve the answer of an outside dialog, so both routes agree on
 * what gets replaced. Nothing is kept between calls, and the disk is only looked at, not written.
 */
#include "app/save_dialog_logic.h"

#include <algorithm>

#include "export/export_names.h"
#include "platform/folder_list.h"
#include "platform/home_folder.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

namespace fs = std::filesystem;

// Only A to Z change, whatever the locale. The bytes of multi-byte UTF-8 characters pass through
// untouched.
char lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool ends_with_ignoring_case(std::string_view text, std::string_view tail) {
  // Without this check the subtraction below would wrap around for a text shorter than the tail,
  // and substr would throw.
  if (text.size() < tail.size()) return false;
  const std::string_view end = text.substr(text.size() - tail.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    if (lower_ascii(end[i]) != lower_ascii(tail[i])) return false;
  }
  return true;
}

// ".png" from "png" (appended rather than concatenated: GCC 12 warns falsely on "." + string).
std::string dotted_extension(std::string_view extension) {
  std::string dotted(1, '.');
  dotted.append(extension);
  return dotted;
}

// When `error` is set, `folder` is not filled in. `file` may be empty without an error here;
// check_save_target tests for that.
struct SplitName {
  fs::path folder;
  std::string file;
  ErrorText error;
};

// A typed name split at its last "/" into the folder it means and the file name.
SplitName split_typed_name(const std::string& folder_text, const std::string& name,
                           const std::optional<fs::path>& home) {
  SplitName out;
  const fs::path shown(folder_text.empty() ? std::string(".") : folder_text);
  const size_t slash = name.rfind('/');
  if (slash == std::string::npos) {
    out.folder = shown;
    out.file = name;
    return out;
  }
  const std::string dir = name.substr(0, slash);
  out.file = name.substr(slash + 1);
  if (name.front() == '/') {
    // "/a.pdf" leaves an empty `dir`, which has to mean the root and not the shown folder.
    out.folder = dir.empty() ? fs::path("/") : fs::path(dir);
  } else if (dir == "~" || dir.rfind("~/", 0) == 0) {
    if (!home) {
      out.error = "找不到資料夾「" + dir + "」";
      return out;
    }
    // Lengths 1 and 2 are "~" and "~/", with nothing after the home folder; substr(2) on the
    // single "~" would throw. "~/盤/a.pdf" gives the home folder's "盤".
    out.folder = dir.size() <= 2 ? *home : *home / dir.substr(2);
  } else {
    out.folder = shown / dir;
  }
  return out;
}

}  // namespace

std::string with_extension(std::string_view path, std::string_view extension) {
  const std::string dotted = dotted_extension(extension);
  // The dot is part of the comparison: "a.PNG" stays as it is, "photopng" becomes "photopng.png"
  // and "a.jpg" becomes "a.jpg.png".
  if (ends_with_ignoring_case(path, dotted)) return std::string(path);
  return std::string(path) + dotted;
}

FolderListing list_save_folder(const fs::path& folder, std::string_view extension) {
  FolderEntries entries = list_folder(folder);
  FolderListing out;
  out.folders = std::move(entries.folders);
  out.error = std::move(entries.error);
  const std::string dotted = dotted_extension(extension);
  for (std::string& name : entries.files) {
    if (ends_with_ignoring_case(name, dotted)) out.files.push_back(std::move(name));
  }
  return out;
}

std::vector<fs::path> files_written(const fs::path& chosen, size_t sheets) {
  if (sheets <= 1) return {chosen};
  std::vector<fs::path> out;
  for (const std::string& p : numbered_png_paths(chosen.string(), sheets)) out.emplace_back(p);
  return out;
}

std::vector<fs::path> existing_files(const std::vector<fs::path>& files) {
  std::vector<fs::path> out;
  for (const fs::path& f : files) {
    // A folder in the way of a numbered sheet counts as existing too.
    if (path_kind(f) != PathKind::Missing) out.push_back(f);
  }
  return out;
}

std::string overwrite_question(const std::vector<fs::path>& replaced) {
  std::string names;
  for (const fs::path& f : replaced) {
    if (!names.empty()) names += "、";
    names += "「" + f.filename().string() + "」";
  }
  // The list should hold at least one file, or the question names nothing; the view passes the
  // chosen path when its list is empty.
  return names + (replaced.size() > 1 ? "已經存在，要取代它們嗎？" : "已經存在，要取代它嗎？");
}

SaveTarget check_save_target(std::string_view folder_text, std::string_view name_text, std::string_view extension,
                             size_t sheets, const std::optional<fs::path>& home) {
  SaveTarget out;
  const std::string name(trim_unicode_space(name_text));
  if (name.empty()) {
    out.error = "請輸入檔名";
    return out;
  }
  SplitName split = split_typed_name(std::string(trim_unicode_space(folder_text)), name, home);
  if (!split.error.empty()) {
    out.error = std::move(split.error);
    return out;
  }
  if (split.file.empty()) {
    out.error = "請輸入檔名";
    return out;
  }
  // This must come before the extension is added, since ".." would turn into "...png", an ordinary
  // file name.
  if (split.file == "." || split.file == "..") {
    out.error = "檔名不能是「" + split.file + "」";
    return out;
  }
  if (path_kind(split.folder) != PathKind::Folder) {
    out.error = "找不到資料夾「" + split.folder.string() + "」";
    return out;
  }
  out.path = split.folder / with_extension(split.file, extension);
  // Tested after the extension is added, because typing "a" may meet a folder called "a.png".
  if (path_kind(out.path) == PathKind::Folder) {
    out.error = "「" + out.path.filename().string() + "」是資料夾";
    return out;
  }
  // For "a.png" with 3 sheets and only "a_2.png" on disk, `existing` holds that one file and the
  // user is asked about it.
  out.existing = existing_files(files_written(out.path, sheets));
  out.exists = !out.existing.empty();
  return out;
}

SaveTarget check_save_target(std::string_view folder_text, std::string_view name_text, std::string_view extension,
                             size_t sheets) {
  return check_save_target(folder_text, name_text, extension, sheets, home_folder());
}

std::string_view start_folder_key(std::string_view extension) {
  // The length test turns the tail match into a whole match: "PNG" counts, while "apng" goes to
  // the documents folder.
  return ends_with_ignoring_case(extension, "png") && extension.size() == 3 ? "XDG_PICTURES_DIR"
                                                                            : "XDG_DOCUMENTS_DIR";
}

fs::path save_start_folder(const StartFolderChoices& c) {
  const std::optional<fs::path> candidates[] = {
      c.last_used.empty() ? std::nullopt : std::optional<fs::path>(c.last_used), c.user_dir, c.home,
      c.current.empty() ? std::nullopt : std::optional<fs::path>(c.current)};
  for (const std::optional<fs::path>& f : candidates) {
    // A remembered folder that has since been removed is passed over, and the next choice is
    // tried.
    if (f && path_kind(*f) == PathKind::Folder) return *f;
  }
  return "/";
}

SaveCardHeights save_card_heights(float window_h, float others_h) {
  SaveCardHeights h;
  // With 200 points of other content, a window of 600 leaves 568: the listing gets its full 220
  // and the card is 420. A window of 300 leaves 268, so the listing shrinks to 68. A window of 200
  // leaves 168: the listing stops at 48, the 248 needed do not fit, and the card is held to 168
  // and scrolls.
  const float room = std::max(0.0f, window_h - 2 * SAVE_CARD_GAP);
  h.listing = std::clamp(room - others_h, SAVE_LISTING_LEAST, SAVE_LISTING_WANTED);
  h.card = std::min(room, others_h + h.listing);
  h.scroll = others_h + h.listing > room;
  return h;
}

}  // namespace lingban
