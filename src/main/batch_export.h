// Batch export: one board from the default settings and the command line, written as PNG or PDF
// without a window, with a short report on standard output.
#pragma once

#include <string>
#include <vector>

#include "settings/board_settings.h"

namespace lingban {

// `args` is the command line without the program path. Returns the exit status: 0 written,
// 1 writing failed, 2 bad command line.
int run_batch_export(LayoutMode mode, const std::vector<std::string>& args);

}  // namespace lingban
