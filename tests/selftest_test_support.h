// What the self-check tests share: a run of the program and the lines of its report.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "selftest/checks.h"
#include "selftest/selftest.h"
#include "test_support.h"

namespace lingban::selftest_test {

using test::RunResult;

// Runs the program with the arguments and extra environment variables, collecting its standard
// output.
inline RunResult run_program(const std::vector<std::string>& args,
                      const std::vector<std::pair<std::string, std::string>>& env = {},
                      const std::function<void()>& in_child = {}) {
  test::RunOptions options;
  options.env = env;
  options.in_child = in_child;
  return test::run_program(LINGBAN_EXE, args, options);
}

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // Windows' text-mode output
    lines.push_back(line);
  }
  return lines;
}

// The check line of a label, or empty.
inline std::string line_for(const std::vector<std::string>& lines, const std::string& label) {
  for (const auto& l : lines)
    if (l.substr(5, label.size() + 2) == label + "  ") return l;
  return {};
}

// A correct build passes every check: one "[OK]" line per check in table order, the summary,
// status 0.
inline void expect_all_passed(const RunResult& r) {
  EXPECT_EQ(r.status, 0) << r.out;
  const auto lines = lines_of(r.out);
  const auto& table = selftest::check_table();
  ASSERT_EQ(table.size(), 38u);
  ASSERT_EQ(lines.size(), table.size() + 1) << r.out;
  for (size_t i = 0; i < table.size(); ++i)
    EXPECT_EQ(lines[i].rfind(std::string("[OK] ") + table[i].label + "  ", 0), 0u) << lines[i];
  EXPECT_EQ(lines.back(), "38 項檢查，0 項失敗");
}

}  // namespace lingban::selftest_test
