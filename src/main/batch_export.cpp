// Batch export: one board from the default settings and the command line, written through the
// export pipeline (export/export_job.h) as PNG sheets, one PDF document or one screen PNG, with a
// short report on standard output (on standard error when the output is standard output: "-"
// or a name of the same file). run_batch_export goes through the numbered steps below.
#include "main/batch_export.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "export/export_job.h"
#include "gen/split_mix.h"
#include "gen/word_library.h"
#include "layout/circle_arrange.h"
#include "layout/layout_params.h"
#include "layout/placement.h"
#include "main/batch_report.h"
#include "main/circle_option.h"
#include "main/options.h"
#include "pdf/poster_page_pdf.h"
#include "platform/error_text.h"
#include "platform/file_io.h"
#include "platform/output_target.h"
#include "platform/parallel_for.h"
#include "platform/program_folder.h"
#include "raster/image.h"
#include "raster/page_images.h"
#include "settings/number_syntax.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

constexpr float PAPER_PNG_DPI = 150;
constexpr float PDF_DPI = EXPORT_DPI;
constexpr int ARRANGE_TRIES = 200;
constexpr uint64_t ARRANGE_SEED_MIX = 0x9E3779B97F4A7C15ull;

bool ends_with_png(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".png";
}

// What the command line asks for, with the notes the report shows before the board line.
struct BatchRequest {
  BoardSettings s;
  std::vector<std::string> notes;
  std::optional<uint64_t> arrange;     // "--arrange N"
  std::optional<float> centre_asked;   // a usable "--center-mm"
  float paper = 1.0f;                  // "--paper", clamped to 0..1
  bool vector = false;                 // "--vector": the PDF as vector shapes
  bool one_page = false;               // "--one-page": the poster PDF on one page
};

// "--center-mm": a positive diameter replaces the mode's, anything else is noted and ignored.
void read_centre(BatchRequest& r, const std::vector<std::string>& args) {
  const auto centre = option_f32(args, "--center-mm");
  if (!centre) return;
  if (*centre > 0) {
    current_center_mm(r.s) = *centre;
    r.centre_asked = *centre;
  } else {
    r.notes.push_back("註：中心圓直徑 " + format_f32(*centre) + " mm 不能用，改用預設的 " +
                      format_f32(current_center_mm(r.s)) + " mm\n");
  }
}

// "--w" or "--h": the value as written (the default when it is not a number). The full-screen
// board is never smaller than the minimum; there a value it replaces is noted with what is used.
uint32_t screen_side(BatchRequest& r, const std::vector<std::string>& args, std::string_view option,
                     uint32_t fallback, uint32_t minimum, LayoutMode mode) {
  const auto text = option_value(args, option);
  if (!text) return fallback;
  const std::optional<uint32_t> value = parse_u32(*text);
  if (mode == LayoutMode::Screen) {
    if (!value) {
      r.notes.push_back("註：" + std::string(option) + "「" + *text + "」不是整數，實際用 " + std::to_string(fallback) + "\n");
    } else if (*value < minimum) {
      r.notes.push_back("註：" + std::string(option) + " " + *text + " 小於最小的 " + std::to_string(minimum) +
                        "，實際用 " + std::to_string(minimum) + "\n");
    }
  }
  return value.value_or(fallback);
}

// Steps 2 and 3: default settings, the mode, then the options in their order.
BatchRequest read_request(LayoutMode mode, const std::vector<std::string>& args) {
  BatchRequest r;
  BoardSettings& s = r.s;
  s.mode = mode;
  if (const auto seed_text = option_value(args, "--seed")) {
    if (const auto seed = parse_u64(*seed_text)) {
      s.seed = *seed;
    } else {
      r.notes.push_back("註：種子「" + *seed_text + "」不能用（要 0 到 18446744073709551615 的十進位整數），改用 " +
                        std::to_string(s.seed) + "\n");
    }
  }
  s.a3 = has_option(args, "--a3");
  const bool grid = has_option(args, "--grid");
  s.single_grid = grid;
  s.screen_grid = grid;
  s.daily = has_option(args, "--daily");
  s.radical = has_option(args, "--radical");
  s.ring_fill = has_option(args, "--fill");
  r.arrange = option_u64(args, "--arrange");
  const size_t first_added_circle = current_circles(s).size();
  if (const auto list = option_value(args, "--circle")) {
    CircleList parsed = parse_circle_list(*list);
    for (Circle& c : parsed.circles) current_circles(s).push_back(std::move(c));
    for (std::string& n : parsed.notes) r.notes.push_back(std::move(n));
  }
  if (has_option(args, "--no-coin")) s.coin_on = false;
  s.screen_w = screen_side(r, args, "--w", 1920, SCREEN_MIN_W, mode);
  s.screen_h = screen_side(r, args, "--h", 1080, SCREEN_MIN_H, mode);
  if (const auto font = option_value(args, "--font")) s.font = *font;
  read_centre(r, args);
  if (const auto fixed = option_value(args, "--fixed")) s.fixed = *fixed;
  {
    // With the board size known: circle values that cannot be drawn.
    std::vector<Circle> circles = current_circles(s);
    for (std::string& n : tame_circles(circles, first_added_circle, s, mode)) r.notes.push_back(std::move(n));
    current_circles(s) = std::move(circles);
  }
  if (const auto p = option_f32(args, "--paper")) r.paper = std::clamp(*p, 0.0f, 1.0f);
  r.vector = has_option(args, "--vector");
  r.one_page = has_option(args, "--one-page");
  return r;
}

// Step 4: circle arrangement pattern N, tried with a generator seeded from the board's seed. The
// report names the pattern when one of the tries used it.
void arrange_requested_pattern(BatchRequest& r, LayoutMode mode) {
  if (!r.arrange) return;
  const size_t n = current_circles(r.s).size();
  if (n > ARRANGE_MAX_CIRCLES) {
    r.notes.push_back("註：圓圈有 " + std::to_string(n) + " 個，超過 " + std::to_string(ARRANGE_MAX_CIRCLES) +
                      " 個就不自動擺放，圓圈照原樣\n");
    return;
  }
  SplitMix64 rng{r.s.seed ^ ARRANGE_SEED_MIX};
  for (int attempt = 0; attempt < ARRANGE_TRIES; ++attempt) {
    BoardSettings copy = r.s;
    const std::optional<int> used = arrange_circles(copy, mode, std::nullopt, rng);
    if (!used) break;  // no circles: nothing can match
    if (uint64_t(*used) == *r.arrange) {
      r.s = std::move(copy);
      const LayoutParams area = build_layout_params(r.s, mode);
      say(std::string("排法：") + arranged_pattern_name(*used, area.page_w, area.page_h) + "\n");
      break;
    }
  }
}

// Empty when the output's images fit in memory: the screen image, or every paper sheet at once.
ErrorText output_memory_error(const BoardSettings& s, LayoutMode mode, const std::string& out) {
  if (mode == LayoutMode::Screen) {
    return image_memory_error(std::max(s.screen_w, SCREEN_MIN_W), std::max(s.screen_h, SCREEN_MIN_H));
  }
  const bool single = mode == LayoutMode::Single;
  return sheets_memory_error(s.a3, single, ends_with_png(out) ? PAPER_PNG_DPI : PDF_DPI, sheet_count(single));
}

// Empty when the output fits in memory: a vector PDF holds no image; the one-page poster is one
// big page.
ErrorText request_memory_error(const BatchRequest& r, LayoutMode mode, const std::string& out) {
  if (mode == LayoutMode::Screen || ends_with_png(out)) return output_memory_error(r.s, mode, out);
  if (r.vector) return {};
  if (r.one_page && mode == LayoutMode::Poster) return poster_page_memory_error(r.s.a3, PDF_DPI);
  return output_memory_error(r.s, mode, out);
}

// The report's end after a failure: the notes not yet shown, then "失敗：…"; exit status 1.
int report_failure(const std::vector<std::string>& notes, const std::string& error) {
  say_all(notes);
  say_failure(error);
  return 1;
}

// "-" names standard output, as for Unix tools.
constexpr std::string_view STANDARD_OUTPUT_NAME = "-";

std::string output_path(const std::string& out) {
  return out == STANDARD_OUTPUT_NAME ? standard_output_path() : out;
}

// Whether a file the export writes is standard output itself: then the report must not go there.
bool writes_standard_output(const std::string& out, LayoutMode mode) {
  if (out == STANDARD_OUTPUT_NAME || is_standard_output(out)) return true;
  if (mode == LayoutMode::Screen || !ends_with_png(out)) return false;
  for (const std::string& sheet : numbered_png_paths(out, sheet_count(mode == LayoutMode::Single))) {
    if (is_standard_output(sheet)) return true;
  }
  return false;
}

// "失敗：無法寫出報告：{reason}" when the report could not be written (its reader closed the pipe).
ErrorText report_error_text() {
  const int e = report_write_error();
  return e == 0 ? ErrorText() : "無法寫出報告：" + error_text(e);
}

// Steps 7 and 8: the board, and a note when the asked centre circle did not fit.
Board place_requested_board(BatchRequest& r, LayoutMode mode, const WordLibrary& library, const FontHandle& font) {
  const LayoutParams params = build_layout_params(r.s, mode);
  Board board = place_board(params, library, has_glyph_query(*font), can_draw_query(*font));
  if (r.centre_asked && !board.centre_circles.empty() && params.px_per_mm > 0) {
    const float used_mm = 2.0f * board.centre_circles.front().r / params.px_per_mm;
    if (std::abs(used_mm - *r.centre_asked) > 0.01f) {
      r.notes.push_back("註：中心圓直徑 " + format_f32(*r.centre_asked) + " mm 放不下，實際用 " +
                        fixed_decimals(used_mm, 1) + " mm\n");
    }
  }
  return board;
}

// Step 10: the board text, every kind-0 placement in order.
std::vector<uint32_t> board_text(const Board& board) {
  std::vector<uint32_t> text;
  for (const Placement& p : board.placements) {
    if (p.kind == KIND_BOARD) text.push_back(p.code_point);
  }
  return text;
}

// Steps 13 and 14: the output through the export pipeline on every core. The screen board is
// always one PNG; paper boards are numbered PNG sheets for a ".png" path (any case), else a PDF.
ExportOutcome write_output(const std::string& out, LayoutMode mode, const BatchRequest& r, const Board& board,
                           const FontHandle& font) {
  const ExportKind kind = mode == LayoutMode::Screen ? ExportKind::ScreenPng
                          : ends_with_png(out)       ? ExportKind::Png
                                                     : ExportKind::Pdf;
  BoardSettings settings = r.s;
  settings.paper = r.paper;
  ExportJob job = make_export_job(kind, out, board, settings, font, false);
  job.dpi = kind == ExportKind::Png ? PAPER_PNG_DPI : PDF_DPI;
  job.threads = drawing_threads();
  job.number_every_sheet = true;
  job.vector = r.vector;
  job.one_page = r.one_page;
  return write_export(job);
}

// "--vector" and "--one-page" shape a PDF: with a PNG output they are refused rather than
// silently giving the user raster sheets.
ErrorText pdf_only_error(const BatchRequest& r, LayoutMode mode, const std::string& out) {
  if (!r.vector && !r.one_page) return {};
  if (mode != LayoutMode::Screen && !ends_with_png(out)) return {};
  return std::string(r.vector ? "--vector" : "--one-page") + " 只能用在 PDF（大圓盤或單張，--out 不是 .png）";
}

bool ends_with_pdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string tail = path.substr(path.size() - 4);
  for (char& c : tail) c = char(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".pdf";
}

// The full-screen board is always a PNG image: a ".pdf" name would hold PNG bytes.
ErrorText screen_pdf_error(LayoutMode mode, const std::string& out) {
  if (mode != LayoutMode::Screen || !ends_with_pdf(out)) return {};
  return "全螢幕盤面只輸出 PNG 圖檔，--out 不能用 .pdf 結尾";
}

// The files written, as the report names them: the "--out" path as typed for one file written
// under that name, else every written file, joined with "、".
std::string written_names(const std::string& out, const std::vector<std::string>& paths) {
  if (paths.empty() || (paths.size() == 1 && paths[0] == output_path(out))) return out;
  std::string names;
  for (size_t i = 0; i < paths.size(); ++i) names += (i > 0 ? "、" : "") + paths[i];
  return names;
}

}  // namespace

int run_batch_export(LayoutMode mode, const std::vector<std::string>& args) {
  // 1. The output path.
  const std::optional<std::string> out = option_value(args, "--out");
  if (!out) {
    say("缺少 --out\n");
    return 2;
  }
  report_on_standard_error(writes_standard_output(*out, mode));

  // 2, 3, 4. The settings, then the arrangement pattern.
  BatchRequest request = read_request(mode, args);
  arrange_requested_pattern(request, mode);

  // "--vector" and "--one-page" want a PDF: refused as a bad command line otherwise.
  if (ErrorText refused = pdf_only_error(request, mode, *out); !refused.empty()) {
    (void)report_failure(request.notes, refused);
    return 2;
  }
  if (ErrorText refused = screen_pdf_error(mode, *out); !refused.empty()) {
    (void)report_failure(request.notes, refused);
    return 2;
  }

  // The image must fit in memory before any work is done for it.
  if (ErrorText too_big = request_memory_error(request, mode, *out); !too_big.empty()) {
    return report_failure(request.notes, too_big);
  }

  // 5. The font.
  const std::optional<LoadedFont> font = try_load_font(request.s.font);
  if (!font) return report_failure(request.notes, std::string(NO_CHINESE_FONT_MESSAGE));
  if (!font->fallback_reason.empty()) {
    request.notes.push_back("註：" + font->fallback_reason + "，改用「" + font->display_name + "」\n");
  }

  // 6. Word sources.
  const WordLibrary library = load_word_sources(program_folders().data);
  for (const std::string& note : library.notes) request.notes.push_back("註：" + note + "\n");

  // 7, 8. The board.
  const auto start = std::chrono::steady_clock::now();
  const Board board = place_requested_board(request, mode, library, font->rasterizer);

  if (board.board_count == 0) {
    request.notes.push_back("註：盤面上沒有位置可以放字（圓圈或中心圓把盤面蓋滿了）\n");
  }
  // What the user typed and the board font lacks: which font drew it, or that none has it.
  for (const std::string& note : fallback_notes(*font->rasterizer, typed_text(build_layout_params(request.s, mode))))
    request.notes.push_back("註：" + note + "\n");

  // 9. Font, count and seed.
  say_all(request.notes);
  say("字型 " + font->face + "，盤面 " + std::to_string(board.board_count) + " 字（種子 " +
      std::to_string(request.s.seed) + "）\n");

  // 10. The board text and its first 120 characters.
  const std::vector<uint32_t> text = board_text(board);
  std::string text_utf8, head;
  for (size_t i = 0; i < text.size(); ++i) {
    append_utf8(text_utf8, text[i]);
    if (i + 1 == std::min<size_t>(text.size(), 120)) head = text_utf8;
  }
  say("前 120 字：" + head + "\n");

  // 11. The text file (a failure is ignored).
  if (const auto text_path = option_value(args, "--text")) (void)write_file_replacing(*text_path, text_utf8);

  // 12. Must-appear statistics.
  if (!library.must_appear.empty()) {
    say(must_appear_line(library, board, text, request.s));
    const size_t left_off = must_appear_left_off(library, text);
    if (left_off > 0) say("註：必出詞有 " + std::to_string(left_off) + " 個字放不下，盤面上沒有\n");
  }
  // Nobody reads the report any more: nothing is written.
  if (ErrorText e = report_error_text(); !e.empty()) return report_failure({}, e);

  // 13, 14. The output.
  const ExportOutcome written = write_output(output_path(*out), mode, request, board, font->rasterizer);
  if (!written.error.empty()) return report_failure({}, written.error);
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start);
  // A vector or one-page PDF is named before the seconds: "已輸出 x.pdf（向量，整張一頁，0.21 秒）".
  const std::string words = export_kind_words(written.vector, written.one_page);
  say("已輸出 " + written_names(*out, written.paths) + "（" + (words.empty() ? "" : words + "，") + fixed_decimals(double(ns.count()) / 1e9, 2) +
      " 秒）\n");
  // The files are written, but the run did not end as asked if its report was lost.
  if (ErrorText e = report_error_text(); !e.empty()) return report_failure({}, e);
  return 0;
}

}  // namespace lingban
