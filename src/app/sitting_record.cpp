/*
 * Turns a pointer that rests on the board into lines of text, and formats those lines for the
 * status display and the saved file. In a frame, step_record finds the target through
 * record_target, compares it with the state kept in SittingRecord, and appends the text from
 * record_unit once the rest is long enough. record_pending reads the same state, so its answer is
 * current only after that frame's step_record. A line is created together with its first unit and
 * removed with its last, so no stored line is empty.
 */
#include "app/sitting_record.h"

#include <algorithm>
#include <cstdio>

#include "layout/word_links.h"
#include "platform/file_io.h"
#include "platform/utf8_path.h"
#include "settings/text_syntax.h"

namespace lingban {

namespace {

// Compares squared distances, and a point exactly on the rim counts as inside.
bool inside(const CircleOutline& c, float x, float y) {
  const float dx = x - c.x, dy = y - c.y;
  return dx * dx + dy * dy <= c.r * c.r;
}

// The circle whose disc holds the point, the nearest centre first.
std::optional<size_t> circle_at(const Board& board, float x, float y) {
  std::optional<size_t> best;
  float best_d = 0;
  for (size_t i = 0; i < board.circle_outlines.size(); ++i) {
    const CircleOutline& c = board.circle_outlines[i];
    if (!inside(c, x, y)) continue;
    const float d = (x - c.x) * (x - c.x) + (y - c.y) * (y - c.y);
    // The strict comparison lets the lower index win when two centres are equally near.
    if (!best || d < best_d) {
      best = i;
      best_d = d;
    }
  }
  return best;
}

std::string two(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

std::string clock_text(const std::tm& t) { return two(t.tm_hour) + ":" + two(t.tm_min) + ":" + two(t.tm_sec); }

std::string year_text(const std::tm& t) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", t.tm_year + 1900);
  return buf;
}

}  // namespace

SittingRecord begin_sitting_record(const std::tm& began, uint64_t seed) {
  SittingRecord rec;
  rec.began = began;
  rec.seed = seed;
  return rec;
}

std::optional<RecordTarget> record_target(const Board& board, std::optional<Vec2> pointer) {
  if (!pointer) return std::nullopt;
  // Circles are tried before characters, so a pointer inside a circle selects the whole circle
  // even when it is over one of its characters.
  if (const auto c = circle_at(board, pointer->x, pointer->y)) return RecordTarget{true, *c};
  const std::optional<size_t> hit = hit_test(board.placements, pointer);
  if (!hit) return std::nullopt;
  const Placement& p = board.placements[*hit];
  if (p.kind == KIND_CIRCLE) {
    // Its circle's text, even from the rim of a character that reaches past the circle.
    if (const auto c = circle_at(board, p.x, p.y)) return RecordTarget{true, *c};
    return std::nullopt;
  }
  return RecordTarget{false, *hit};
}

std::string record_unit(const Board& board, const RecordTarget& target) {
  std::string out;
  if (!target.circle) {
    if (target.index < board.placements.size()) append_utf8(out, board.placements[target.index].code_point);
    return out;
  }
  if (target.index >= board.circle_outlines.size()) return out;
  const CircleOutline& c = board.circle_outlines[target.index];
  std::string text;
  for (const Placement& p : board.placements) {
    // Membership goes by the character's centre, so one lying where two circles overlap appears in
    // the text of both.
    if (p.kind == KIND_CIRCLE && inside(c, p.x, p.y)) append_utf8(text, p.code_point);
  }
  return "【" + text + "】";
}

bool step_record(SittingRecord& rec, const Board& board, std::optional<Vec2> pointer, double now, double record_secs,
                 double break_secs, const WallClock& wall) {
  const std::optional<RecordTarget> target = record_target(board, pointer);
  if (!target) {
    rec.resting.reset();
    rec.last.reset();  // off every character: the same one may be recorded again
    return false;
  }
  // Any change of target restarts the timer, also a direct move from one character to its
  // neighbour; movement within the same target does not.
  if (rec.resting != target) {
    rec.resting = target;
    rec.resting_since = now;
  }
  // Only the latest recorded target is held back: after A and then B are recorded, A can be
  // recorded again without the pointer leaving the characters.
  if (rec.last == target) return false;  // one rest, or back without leaving the characters
  if (now - rec.resting_since < record_secs) return false;
  std::string unit = record_unit(board, *target);
  if (unit.empty()) return false;
  // The pause runs from the last recorded unit, not from the start of the rest. With break_secs 5
  // and a unit at 20.0, one at 25.0 stays on the line and one at 25.1 starts a new one. The first
  // test also guards back() below after take_back_last has emptied the record.
  if (rec.lines.empty() || !rec.last_at || now - *rec.last_at > break_secs) {
    // Without a clock the line gets a zeroed time, which prints as 00:00:00.
    rec.lines.push_back(RecordLine{wall ? wall() : std::tm{}, {}});
  }
  rec.lines.back().units.push_back(std::move(unit));
  rec.last = target;
  rec.last_at = now;
  return true;
}

std::optional<double> record_pending(const SittingRecord& rec, double now, double record_secs) {
  if (!rec.resting || rec.last == rec.resting) return std::nullopt;
  // With record_secs 1.5 and a rest since 10.0, 1.1 seconds are left at 10.4; an overdue rest
  // gives 0, not a negative wait.
  return std::max(0.0, record_secs - (now - rec.resting_since));
}

bool take_back_last(SittingRecord& rec) {
  if (rec.lines.empty()) return false;
  // rec.last stays set, which keeps step_record from adding the same unit again while the pointer
  // still rests there.
  rec.lines.back().units.pop_back();
  if (rec.lines.back().units.empty()) rec.lines.pop_back();
  return true;
}

size_t recorded_units(const SittingRecord& rec) {
  size_t n = 0;
  for (const RecordLine& l : rec.lines) n += l.units.size();
  return n;
}

std::string record_tail(const SittingRecord& rec, size_t count) {
  // Walk back from the end until `count` units are taken, then write them in order.
  size_t line = rec.lines.size(), unit = 0, taken = 0;
  while (line > 0 && taken < count) {
    const size_t n = rec.lines[line - 1].units.size();
    const size_t take = std::min(n, count - taken);
    taken += take;
    unit = n - take;
    if (taken < count) {
      --line;
      unit = 0;
    } else {
      --line;
      break;
    }
  }
  std::string out;
  for (size_t l = line; l < rec.lines.size(); ++l) {
    if (l > line) out += "／";
    const std::vector<std::string>& units = rec.lines[l].units;
    for (size_t u = (l == line ? unit : 0); u < units.size(); ++u) out += units[u];
  }
  return out;
}

// Built from the start time alone, so saving the same sitting again goes to the same file name.
// tm_mon counts from 0, hence the added 1.
std::string sitting_record_name(const SittingRecord& rec) {
  const std::tm& t = rec.began;
  return "乩文-" + year_text(t) + two(t.tm_mon + 1) + two(t.tm_mday) + "-" + two(t.tm_hour) + two(t.tm_min) +
         two(t.tm_sec) + ".txt";
}

std::string sitting_record_text(const SittingRecord& rec, std::string_view product) {
  const std::tm& t = rec.began;
  std::string out = "乩文　" + year_text(t) + "-" + two(t.tm_mon + 1) + "-" + two(t.tm_mday) + " " + clock_text(t) +
                    "　" + std::string(product) + "　種子 " + std::to_string(rec.seed) + "\n";
  for (const RecordLine& line : rec.lines) {
    out += clock_text(line.first) + "　";
    for (const std::string& u : line.units) out += u;
    out += '\n';
  }
  return out;
}

ErrorText save_sitting_record(const std::filesystem::path& folder, const SittingRecord& rec, std::string_view product) {
  return write_file_atomically(folder / path_from_utf8(sitting_record_name(rec)), sitting_record_text(rec, product));
}

std::string sitting_saved_status(const std::filesystem::path& file, size_t units) {
  return "已存乩文：" + utf8_of(file) + "（" + std::to_string(units) + " 字）";
}

}  // namespace lingban
