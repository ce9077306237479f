// Placeholder until the self-check is built: says so on standard output.
#include "selftest/selftest.h"

#include <cstdio>

namespace lingban {

int run_selftest() {
  std::fputs("這個版本沒有內建自我檢查。\n", stdout);
  std::fflush(stdout);
  return 2;
}

}  // namespace lingban
