// Placeholder until batch export is built: says so on standard output.
#include "main/batch_export.h"

#include <cstdio>

namespace lingban {

int run_batch_export(LayoutMode, const std::vector<std::string>&) {
  std::fputs("這個版本沒有批次匯出功能。\n", stdout);
  std::fflush(stdout);
  return 2;
}

}  // namespace lingban
