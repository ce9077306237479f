/*
 * Strips each stored shader text in one pass, so line numbers in a driver's message count the kept
 * lines, not the stored ones, and saves a build's error text beside the screenshot.
 */
#include "cosmos/shader_source.h"

#include <filesystem>

#include "platform/file_io.h"
#include "platform/utf8_path.h"

namespace lingban {

namespace {

bool blank(std::string_view s) { return s.find_first_not_of(" \t\r\f\v") == std::string_view::npos; }

}  // namespace

std::string strip_line_comments(std::string_view source) {
  std::string out;
  size_t start = 0;
  bool first = true;
  // A last line without a newline sets end to size(), and start = size() + 1 then ends the loop.
  while (start <= source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    const size_t cut = line.find("//");
    if (cut != std::string_view::npos) line = line.substr(0, cut);
    if (!blank(line)) {
      // The separator precedes each kept line but the first: "a // x\n\nb" gives "a \nb", with no
      // newline at the end.
      if (!first) out += '\n';
      out.append(line);
      first = false;
    }
    start = end + 1;
  }
  return out;
}

std::string prepared_fragment_source() { return strip_line_comments(cosmos_fragment_source()); }
std::string prepared_points_vertex_source() { return strip_line_comments(cosmos_points_vertex_source()); }
std::string prepared_points_fragment_source() { return strip_line_comments(cosmos_points_fragment_source()); }

bool write_cosmos_log(const std::string& shot_path, std::string_view error_text) {
  // The writer returns an error text, empty on success.
  return write_file_atomically(path_from_utf8(shot_path + ".cosmos.log"), error_text).empty();
}

}  // namespace lingban
