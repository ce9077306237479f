// The terms of use and disclaimer shown on the notice page: its lines (from data/notice.txt), and
// drawing them wrapped to the card. The page around it (card, button "我了解，開始使用",
// closing) is the frame's.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

struct App;

// The notice as the program carries it (data/notice.txt, embedded at build time): UTF-8 lines,
// each ending with a line feed.
std::string_view notice_text();
// The notice, line by line (41 lines); "" is an empty line. Lines under a heading start with two
// spaces, continuation lines with four.
std::vector<std::string_view> notice_lines();

// Cuts one line into pieces no wider than max_width (a piece holds at least one character), at
// any character, except that closing punctuation (，。、；：！？」』）) stays with the character
// before it. Pieces after the first keep the line's leading spaces. advance gives a character's
// width.
std::vector<std::string> wrap_line(std::string_view line, float max_width,
                                   const std::function<float(uint32_t)>& advance);

// "使用須知與免責聲明": opens the notice page.
void open_notice_page(App& app);

}  // namespace lingban
