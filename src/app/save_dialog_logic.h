// What the save dialog decides without a window: the extension rule, what a folder shows, how a
// typed name (a bare name or a whole path) becomes a folder and a file, which files a save will
// really write and which of them it would replace, where the dialog starts, and how high its card
// and folder listing are in a window of a given height. Paths are the system's (UTF-8) bytes;
// heights are in points.
//
// Failures: check_save_target hands back an error text for the dialog's error line (empty when
// the name can be saved); the rest cannot fail.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error_text.h"

namespace lingban {

// The file name with ".{extension}" appended unless it already ends with it (any letter case).
std::string with_extension(std::string_view path, std::string_view extension);

struct FolderListing {
  std::vector<std::string> folders;  // sub-folders, sorted, hidden ones left out
  std::vector<std::string> files;    // files with the extension, sorted
  ErrorText error;                   // when the folder cannot be read
};

// What the in-window dialog shows of a folder.
FolderListing list_save_folder(const std::filesystem::path& folder, std::string_view extension);

// The files a save to `chosen` writes: the chosen file itself, or for a board of several sheets
// (sheets > 1, PNG only) "{stem}_1.png" … "{stem}_{sheets}.png" beside it.
std::vector<std::filesystem::path> files_written(const std::filesystem::path& chosen, size_t sheets);

// Those of `files` that exist (as anything but a missing path), in order.
std::vector<std::filesystem::path> existing_files(const std::vector<std::filesystem::path>& files);

// The overwrite question naming the files a save would replace: "「a.pdf」已經存在，要取代它嗎？",
// or for several "「a_1.png」、「a_2.png」已經存在，要取代它們嗎？".
std::string overwrite_question(const std::vector<std::filesystem::path>& replaced);

struct SaveTarget {
  std::filesystem::path path;                   // folder / name with the extension
  std::vector<std::filesystem::path> existing;  // files the save would replace (see files_written)
  bool exists = false;                          // `existing` is not empty
  ErrorText error;                              // why this cannot be saved; empty when it can
};

// Checks a folder text and a name typed into the in-window dialog. The name may carry a folder,
// as in every desktop dialog: "/abs/盤/a.pdf", "~/a.pdf" (from `home`) or "盤/a.pdf" (inside the
// folder text, "." when blank); its folder must exist. Errors: "請輸入檔名" (nothing after the
// last "/"), "檔名不能是「..」", "找不到資料夾「{folder}」", "「{name}」是資料夾".
SaveTarget check_save_target(std::string_view folder, std::string_view name, std::string_view extension,
                             size_t sheets, const std::optional<std::filesystem::path>& home);
// The same with this user's home folder.
SaveTarget check_save_target(std::string_view folder, std::string_view name, std::string_view extension,
                             size_t sheets = 1);

// The user-dirs key of the folder a save dialog for this extension starts in:
// "XDG_PICTURES_DIR" for "png", else "XDG_DOCUMENTS_DIR".
std::string_view start_folder_key(std::string_view extension);

struct StartFolderChoices {
  std::filesystem::path last_used;                // folder of the last file chosen in this run
  std::optional<std::filesystem::path> user_dir;  // the desktop's documents or pictures folder
  std::optional<std::filesystem::path> home;
  std::filesystem::path current;                  // the process's current folder
};

// The first of last_used, user_dir, home and current that is an existing folder, else "/".
std::filesystem::path save_start_folder(const StartFolderChoices& c);

// Heights of the in-window card: the listing gets what the window leaves it, between
// SAVE_LISTING_LEAST and SAVE_LISTING_WANTED points; `scroll` when even the least does not fit,
// and the card's contents then scroll inside it, so its buttons can always be reached.
inline constexpr float SAVE_LISTING_WANTED = 220;
inline constexpr float SAVE_LISTING_LEAST = 48;
inline constexpr float SAVE_CARD_GAP = 16;  // kept free above and below the card
struct SaveCardHeights {
  float card = 0;
  float listing = 0;
  bool scroll = false;
};
// `window_h`: the window's height; `others_h`: the card's height without the listing.
SaveCardHeights save_card_heights(float window_h, float others_h);

}  // namespace lingban
