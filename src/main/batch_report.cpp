/*
 * Writes the report text and computes the must-appear statistics that go into it. The lines share
 * one output stream, so it has to be chosen before the first of them is written. A failed write is
 * not returned to whoever wrote the line: the first error number is kept for the rest of the run
 * and can be asked for later.
 */
#include "main/batch_report.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <set>

#include "gen/assign_characters.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

std::FILE* report_stream = stdout;
int first_write_error = 0;

}  // namespace

void report_on_standard_error(bool on) { report_stream = on ? stderr : stdout; }

void say(const std::string& text) {
  // Cleared so that an older error number is not taken for this write's. If a failed write leaves
  // it at 0, EIO is recorded instead.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), report_stream) == text.size();
  // The flush stands first in the condition so that it runs even after a short write.
  if ((std::fflush(report_stream) != 0 || !written) && first_write_error == 0) first_write_error = errno != 0 ? errno : EIO;
}

void say_all(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) say(line);
}

int report_write_error() { return first_write_error; }

void say_failure(const std::string& error) {
  const std::string line = "失敗：" + error + "\n";
  say(line);
  // An earlier failed write triggers this copy too, even if the line just went out. A report
  // already on standard error is not repeated.
  if (first_write_error != 0 && report_stream == stdout) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
  }
}

namespace {

// Largest distance, in widths of the main cell, between two board characters of one must-appear
// word. A character counts for the first word that takes it and never when it is one of the fixed
// groups or the corners.
double farthest_word_spread(const WordLibrary& lib, const Board& board, const BoardSettings& s) {
  std::set<uint32_t> excluded;
  for (uint32_t c : fixed_groups(s.seed)) excluded.insert(c);
  for (const std::string& corner : s.corners) {
    for (uint32_t c : utf8_code_points(corner)) excluded.insert(c);
  }
  double farthest = 0;
  // The last placement's size is taken as the main cell; placements of any other size are left out
  // of the measurement.
  const float cell = board.placements.empty() ? 0.0f : board.placements.back().size;
  for (const Word& w : lib.must_appear) {
    std::set<uint32_t> taken;
    for (uint32_t c : w) {
      // insert returns true only for a character not met before, so with the words AB and BC the
      // second word measures C alone.
      if (excluded.insert(c).second) taken.insert(c);
    }
    if (taken.empty()) continue;
    std::vector<const Placement*> found;
    for (const Placement& p : board.placements) {
      if (p.size == cell && taken.count(p.code_point)) found.push_back(&p);
    }
    for (size_t i = 0; i < found.size(); ++i) {
      for (size_t j = i + 1; j < found.size(); ++j) {
        // Positions (0, 0) and (30, 40) are 50 apart; with size 10 that counts as 5 widths.
        const double d = std::hypot(double(found[i]->x) - found[j]->x, double(found[i]->y) - found[j]->y);
        const double m = std::min(found[i]->size, found[j]->size);
        if (m > 0) farthest = std::max(farthest, d / m);
      }
    }
  }
  return farthest;
}

}  // namespace

size_t must_appear_left_off(const WordLibrary& lib, const std::vector<uint32_t>& text) {
  const std::set<uint32_t> on_board(text.begin(), text.end());
  std::set<uint32_t> missing;
  for (const Word& w : lib.must_appear) {
    for (uint32_t c : w) {
      if (!on_board.count(c)) missing.insert(c);
    }
  }
  return missing.size();
}

std::string must_appear_line(const WordLibrary& lib, const Board& board, const std::vector<uint32_t>& text,
                             const BoardSettings& s) {
  const std::set<uint32_t> on_board(text.begin(), text.end());
  std::set<uint32_t> missing;
  for (const Word& w : lib.must_appear) {
    for (uint32_t c : w) {
      if (!on_board.count(c)) missing.insert(c);
    }
  }
  // Counts the extra copies: 5 characters of which 3 are distinct give 2.
  const size_t repeated = text.size() - on_board.size();
  std::string missing_text;
  for (uint32_t c : missing) append_utf8(missing_text, c);
  return "@@ 必出詞 " + std::to_string(lib.must_appear.size()) + " 個，盤面缺的字：" + missing_text + "，重複字 " +
         std::to_string(repeated) + " 個，同詞最遠 " + fixed_decimals(farthest_word_spread(lib, board, s), 1) +
         " 字寬\n";
}

}  // namespace lingban
