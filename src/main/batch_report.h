// The lines of the batch export report, on standard output, or on standard error when the output
// file itself is standard output. The report is a courtesy, the exit status and the files are
// what count; but a report nobody can read any more (its reader closed the pipe) makes the run a
// failure, which report_write_error() tells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gen/word_library.h"
#include "layout/board.h"
#include "settings/board_settings.h"
#include "settings/text_syntax.h"  // fixed_decimals

namespace lingban {

// Sends the report to standard error (true) or standard output (false, the start).
void report_on_standard_error(bool on);
// Writes the text as it is to the report's stream and flushes it.
void say(const std::string& text);
// Each of the lines.
void say_all(const std::vector<std::string>& lines);
// 0, or the errno of the first write of the report that failed (EPIPE when its reader is gone).
int report_write_error();
// "失敗：{error}" on the report's stream, and on standard error as well when the report's stream
// is a standard output that cannot be written any more.
void say_failure(const std::string& error);


// "@@ 必出詞 …": how many must-appear words the library has, which of their characters the board
// lacks, how many board characters repeat, and how far apart (in character widths) the characters
// of one word lie at most. `text` is the board text in placement order.
std::string must_appear_line(const WordLibrary& lib, const Board& board, const std::vector<uint32_t>& text,
                             const BoardSettings& s);

// How many distinct characters of the must-appear words the board text lacks (they did not fit).
size_t must_appear_left_off(const WordLibrary& lib, const std::vector<uint32_t>& text);

}  // namespace lingban
