// The lines of the batch export report on standard output. Writing to standard output is not
// checked: the report is a courtesy, the exit status and the files are what count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gen/word_library.h"
#include "layout/board.h"
#include "settings/board_settings.h"
#include "settings/text_syntax.h"  // fixed_decimals

namespace lingban {

// Writes the text as it is to standard output.
void say(const std::string& text);
// Each of the lines.
void say_all(const std::vector<std::string>& lines);


// "@@ 必出詞 …": how many must-appear words the library has, which of their characters the board
// lacks, how many board characters repeat, and how far apart (in character widths) the characters
// of one word lie at most. `text` is the board text in placement order.
std::string must_appear_line(const WordLibrary& lib, const Board& board, const std::vector<uint32_t>& text,
                             const BoardSettings& s);

}  // namespace lingban
