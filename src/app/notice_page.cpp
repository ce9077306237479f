/*
 * Splits the embedded notice into lines and draws each one wrapped to the width left in the
 * current window. draw_notice_text measures characters in the font it has just pushed and hands
 * that measure to wrap_line, which makes no ImGui calls itself. The lines are views into the
 * notice text; new strings are built only for the wrapped pieces.
 */
#include "app/notice_page.h"

#include <imgui.h>

#include "app/app.h"
#include "app/frame.h"
#include "app/ui_fonts.h"
#include "app/widgets.h"
#include "gen/word_library.h"

namespace lingban {

namespace data {
std::string_view notice_text();  // generated from data/notice.txt
}  // namespace data

namespace {

bool is_closing_punctuation(uint32_t cp) {
  switch (cp) {
    case 0xFF0C:  // ，
    case 0x3002:  // 。
    case 0x3001:  // 、
    case 0xFF1B:  // ；
    case 0xFF1A:  // ：
    case 0xFF01:  // ！
    case 0xFF1F:  // ？
    case 0x300D:  // 」
    case 0x300F:  // 』
    case 0xFF09:  // ）
      return true;
    default:
      return false;
  }
}

}  // namespace

std::vector<std::string> wrap_line(std::string_view line, float max_width,
                                   const std::function<float(uint32_t)>& advance) {
  const std::vector<uint32_t> cps = utf8_code_points(line);
  size_t indent = 0;
  while (indent < cps.size() && cps[indent] == ' ') ++indent;
  float indent_w = 0;
  for (size_t i = 0; i < indent; ++i) indent_w += advance(' ');

  std::vector<std::string> out;
  std::vector<uint32_t> current(cps.begin(), cps.begin() + static_cast<std::ptrdiff_t>(indent));
  float width = indent_w;
  size_t in_piece = 0;  // characters after the indentation in the current piece
  for (size_t i = indent; i < cps.size(); ++i) {
    const uint32_t cp = cps[i];
    const float w = advance(cp);
    // The in_piece test lets a piece take its first character even when that alone is too wide, so
    // no piece is left with indentation only. Closing punctuation may overrun the limit: with
    // characters 10 wide and a limit of 30, three characters and a 。 stay together at 40.
    if (in_piece > 0 && width + w > max_width && !is_closing_punctuation(cp)) {
      out.push_back(word_to_utf8(current));
      current.assign(cps.begin(), cps.begin() + static_cast<std::ptrdiff_t>(indent));
      width = indent_w;
      in_piece = 0;
    }
    current.push_back(cp);
    width += w;
    ++in_piece;
  }
  // The last piece has no later character to push it out. An empty line therefore still gives one
  // empty piece.
  out.push_back(word_to_utf8(current));
  return out;
}

std::string_view notice_text() { return data::notice_text(); }

std::vector<std::string_view> notice_lines() {
  const std::string_view text = notice_text();
  std::vector<std::string_view> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // Text without a final line feed still yields its last line. With one, start reaches
    // text.size() and the loop ends without adding an extra empty line.
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

void open_notice_page(App& app) { app.notice_open = true; }

void draw_notice_text(App& app) {
  if (app.ui) ImGui::PushFont(app.ui->at(TEXT_BODY));
  ImFont* font = ImGui::GetFont();
  const float size = ImGui::GetFontSize();
  // GetCharAdvance answers in the font's own FontSize, so widths are scaled to the size in use:
  // drawn at 18 from a 36 font, they are halved.
  const float scale = font->FontSize > 0 ? size / font->FontSize : 1.0f;
  const auto advance = [font, scale](uint32_t cp) {
    return font->GetCharAdvance(static_cast<ImWchar>(cp)) * scale;
  };
  const float width = ImGui::GetContentRegionAvail().x;
  for (std::string_view line : notice_lines()) {
    if (line.empty()) {
      widget::text(app.ui, " ");
      continue;
    }
    for (const std::string& piece : wrap_line(line, width, advance)) widget::text(app.ui, piece);
  }
  if (app.ui) ImGui::PopFont();
}

}  // namespace lingban
