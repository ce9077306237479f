// 錄字: the record of a divination sitting in the full-screen view. Each frame hands the rule the
// pointer's position on the board and the clock; when the pointer has rested on a character (or
// on an answer circle) for the record time, the character (or the circle's text in 【】) is
// appended. A long rest records once; the same target is recorded again only after the pointer
// has left every character and circle. A pause longer than the break time starts a new line;
// Backspace takes the last recorded unit back. Nothing here draws or touches a file except
// save_sitting_record, which writes the record's text through the crash-safe writer.
//
// Units: `now` is seconds of the window's input clock; pointer positions are layout units (pixels
// of the full-screen board). Wall-clock times (what the file shows) come from the clock passed in.
#pragma once

#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "layout/board.h"
#include "layout/layout_params.h"
#include "platform/error_text.h"

namespace lingban {

// The wall clock the record's times are read from (platform/local_time.h's local_time_now in the
// window, a fake in tests).
using WallClock = std::function<std::tm()>;

// What the pointer is on: a placement (a character) or an answer circle (a circle outline).
struct RecordTarget {
  bool circle = false;
  size_t index = 0;
  bool operator==(const RecordTarget&) const = default;
};

// One line of the record: the wall time of its first unit and its units (one character each, or
// a circle's text in 【】).
struct RecordLine {
  std::tm first{};
  std::vector<std::string> units;
};

struct SittingRecord {
  std::tm began{};  // the wall time the sitting began: the file's name and header
  uint64_t seed = 0;
  std::vector<RecordLine> lines;

  // The rule's state.
  std::optional<RecordTarget> resting;  // the target under the pointer
  double resting_since = 0;             // input-clock time the pointer came onto it
  std::optional<RecordTarget> last;     // the last target recorded, until the pointer leaves all
  std::optional<double> last_at;        // input-clock time of the last recorded unit
};

// A new record for a sitting that begins at the wall time `began` on the board of `seed`.
SittingRecord begin_sitting_record(const std::tm& began, uint64_t seed);

// The target under the pointer: an answer circle the pointer is inside (the nearest centre wins),
// else the character hit_test finds (characters inside circles belong to their circle). None
// without a pointer.
std::optional<RecordTarget> record_target(const Board& board, std::optional<Vec2> pointer);

// The text a target records: the character, or 【{circle text}】 with the circle's characters in
// their order. Empty for an index outside the board.
std::string record_unit(const Board& board, const RecordTarget& target);

// One frame of the rule. Returns whether a unit was appended. `record_secs` is the rest that
// records, `break_secs` the pause that starts a new line; `wall` is asked only when a new line
// begins.
bool step_record(SittingRecord& rec, const Board& board, std::optional<Vec2> pointer, double now, double record_secs,
                 double break_secs, const WallClock& wall);

// Seconds until the resting pointer would record (the view repaints then, as no pointer movement
// may come); none when nothing is pending.
std::optional<double> record_pending(const SittingRecord& rec, double now, double record_secs);

// Backspace: the last unit taken back (an emptied line goes with it). Returns whether one was.
// The target under the pointer is not recorded again before the pointer leaves it.
bool take_back_last(SittingRecord& rec);

// The number of recorded units.
size_t recorded_units(const SittingRecord& rec);

// The last units, joined, at most `count` of them, lines separated by "／".
std::string record_tail(const SittingRecord& rec, size_t count);

// The file name "乩文-YYYYMMDD-HHMMSS.txt" of the sitting's start.
std::string sitting_record_name(const SittingRecord& rec);

// The file's text (UTF-8, lines ending in a line feed): the header
// "乩文　YYYY-MM-DD HH:MM:SS　{product}　種子 {seed}", then one line per phrase, "HH:MM:SS　{units}".
std::string sitting_record_text(const SittingRecord& rec, std::string_view product);

// Writes the text to `folder`/sitting_record_name through the crash-safe writer (the old file or
// the whole new one, never half of one). Empty on success, else the writer's error text.
[[nodiscard]] ErrorText save_sitting_record(const std::filesystem::path& folder, const SittingRecord& rec,
                                            std::string_view product);

// The status line after a sitting: "已存乩文：{file}（{n} 字）".
std::string sitting_saved_status(const std::filesystem::path& file, size_t units);

}  // namespace lingban
