// The cosmos shader texts (stored with their comments) and their preparation for the driver.
#pragma once

#include <string>
#include <string_view>

namespace lingban {

// The stored texts, comments included: the cosmos program, and the points program that draws
// the stars of a reduced picture at full resolution (gl_scaled_paint.h).
std::string_view cosmos_vertex_source();
std::string_view cosmos_fragment_source();
std::string_view cosmos_points_vertex_source();
std::string_view cosmos_points_fragment_source();

// Removes line comments: every line is cut at its first "//", lines left blank (white space
// only) are dropped, and the rest are joined with "\n".
std::string strip_line_comments(std::string_view source);

// The texts as handed to the driver.
std::string prepared_fragment_source();
std::string prepared_points_vertex_source();
std::string prepared_points_fragment_source();

// After a failed shader build in a screenshot run: writes the error text to
// "{shot_path}.cosmos.log" (through a temporary file renamed over it). Write errors are ignored;
// returns whether the file was written.
bool write_cosmos_log(const std::string& shot_path, std::string_view error_text);

}  // namespace lingban
