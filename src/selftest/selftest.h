// The built-in self-check: runs its checks, prints one line each and a summary.
#pragma once

#include <ostream>

namespace lingban {

// Runs every check in order, writing "[OK] {label}  {detail}" or "[X]  {label}  {detail}" per
// check and then "{n} 項檢查，{failed} 項失敗" to `out`. Returns the process exit status: 0 when
// every check passed, 1 otherwise.
int run_selftest(std::ostream& out);
// The same on standard output.
int run_selftest();

}  // namespace lingban
