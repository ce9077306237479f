// A window-free writer for the tests that kill the program while it writes, and the checks they
// run on what it leaves behind.
//
//   lingban_test_writer settings DIR N       writes "設定.ini" in DIR as versions 0, 1, … N-1 (N = 0:
//                                            until killed), printing "wrote {i}" after each
//   lingban_test_writer config DIR N         the same for the saved configuration "甲" of DIR
//   lingban_test_writer names DIR            writes "設定.ini", the saved configuration "測試" and
//                                            the print folder into DIR, by the program's own calls
//   lingban_test_writer check settings DIR   exit 0 when "設定.ini" is absent or exactly one
//   lingban_test_writer check config DIR     version's text (prints "absent" or "version {i}")
//   lingban_test_writer check png FILE       exit 0 when the PNG decodes to its last row
//   lingban_test_writer check pdf FILE       exit 0 when the PDF is whole: "%PDF-" first, "%%EOF"
//                                            last, and "startxref" pointing at its "xref" table
// Anything else, or a failed check, exits 1 with a line saying why; a failed write exits 2.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "export/export_names.h"
#include "platform/file_io.h"
#include "platform/open_temp_files.h"
#include "platform/utf8_path.h"
#include "raster/png_io.h"
#include "settings/saved_configs.h"
#include "settings/settings_file.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view CONFIG_NAME = "甲";

// Version i: a few hundred circles, so the file is large enough (about 15 KB) for a kill to land
// in the middle of writing it, and the first circle's text names the version.
BoardSettings version(uint64_t i) {
  BoardSettings s(1000 + i);
  const size_t count = 400 + i % 50;
  for (size_t k = 0; k < count; ++k) {
    std::string text = "v";
    text += std::to_string(i);
    text += '-';
    text += std::to_string(k);
    s.circles[0].push_back(Circle{float(k % 100) / 100.0f, 0.5f, 10.0f + float(i % 30), std::move(text)});
  }
  return s;
}

fs::path settings_path(const fs::path& dir) { return dir / path_from_utf8(SETTINGS_FILE_NAME); }
fs::path config_path(const fs::path& dir) {
  return dir / path_from_utf8(CONFIG_FOLDER_NAME) / path_from_utf8(std::string(CONFIG_NAME) + ".ini");
}

std::string text_of(bool config, uint64_t i) {
  return config ? config_file_text(CONFIG_NAME, version(i)) : write_settings_text(version(i), false);
}

int write_loop(bool config, const fs::path& dir, uint64_t n) {
  for (uint64_t i = 0; n == 0 || i < n; ++i) {
    std::string error;
    if (config) {
      const ConfigSaveResult r = save_config(dir, CONFIG_NAME, version(i));
      if (!r.saved) error = r.message;
    } else {
      error = save_settings_file(dir, version(i));
    }
    if (!error.empty()) {
      std::printf("%s\n", error.c_str());
      return 2;
    }
    std::printf("wrote %llu\n", static_cast<unsigned long long>(i));
    std::fflush(stdout);
  }
  return 0;
}

int fail(const std::string& why) {
  std::printf("%s\n", why.c_str());
  return 1;
}

// The files and folders with Chinese names a user's copy writes: the settings, a saved
// configuration and the print folder.
int write_names(const fs::path& dir) {
  if (ErrorText e = save_settings_file(dir, version(1)); !e.empty()) return std::printf("%s\n", e.c_str()), 2;
  if (const ConfigSaveResult r = save_config(dir, "測試", version(2)); !r.saved) {
    return std::printf("%s\n", r.message.c_str()), 2;
  }
  const fs::path prints = print_folder(dir);
  if (!fs::is_directory(prints)) return std::printf("no print folder\n"), 2;
  std::printf("wrote %s\n", utf8_of(prints.filename()).c_str());
  return 0;
}

int check_text(bool config, const fs::path& dir) {
  const fs::path file = config ? config_path(dir) : settings_path(dir);
  if (!fs::exists(fs::symlink_status(file))) return std::printf("absent\n"), 0;
  const std::optional<std::string> text = read_whole_file(file);
  if (!text) return fail("cannot read " + utf8_of(file));
  const BoardSettings read = read_settings_text(*text);
  if (read.circles[0].empty()) return fail("no circles: " + std::to_string(text->size()) + " bytes");
  const std::string& first = read.circles[0][0].text;
  const uint64_t i = std::strtoull(first.c_str() + 1, nullptr, 10);
  if (*text != text_of(config, i)) return fail("not the whole text of version " + std::to_string(i));
  return std::printf("version %llu\n", static_cast<unsigned long long>(i)), 0;
}

int check_png(const std::string& file) {
  Image image;
  if (std::string err = read_png(file, image); !err.empty()) return fail(err);
  return std::printf("png %ux%u\n", image.width, image.height), 0;
}

int check_pdf(const std::string& file) {
  const std::optional<std::string> pdf = read_whole_file(file);
  if (!pdf) return fail("cannot read " + file);
  const std::string_view s(*pdf);
  if (s.substr(0, 5) != "%PDF-") return fail("no %PDF- header");
  std::string_view end = s;
  while (!end.empty() && (end.back() == '\n' || end.back() == '\r')) end.remove_suffix(1);
  if (end.size() < 5 || end.substr(end.size() - 5) != "%%EOF") return fail("no %%EOF at the end");
  const size_t at = s.rfind("startxref");
  if (at == std::string_view::npos) return fail("no startxref");
  const unsigned long long offset = std::strtoull(pdf->c_str() + at + 9, nullptr, 10);
  if (offset >= s.size() || s.substr(offset, 4) != "xref") return fail("startxref does not point at xref");
  return std::printf("pdf %zu bytes\n", s.size()), 0;
}

int run(int argc, char** argv) {
  if (argc == 3 && std::string_view(argv[1]) == "names") return write_names(argv[2]);
  if (argc < 4) return fail("usage: lingban_test_writer settings|config DIR N | check settings|config|png|pdf PATH");
  const std::string what = argv[1];
  if (what == "settings" || what == "config") {
    return write_loop(what == "config", argv[2], std::strtoull(argv[3], nullptr, 10));
  }
  if (what != "check") return fail("unknown command " + what);
  const std::string kind = argv[2];
  if (kind == "settings" || kind == "config") return check_text(kind == "config", argv[3]);
  if (kind == "png") return check_png(argv[3]);
  if (kind == "pdf") return check_pdf(argv[3]);
  return fail("unknown check " + kind);
}

}  // namespace
}  // namespace lingban

int main(int argc, char** argv) {
  lingban::install_temp_file_cleanup();
  return lingban::run(argc, argv);
}
