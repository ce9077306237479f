// The built-in self-check: runs its checks, prints one line each and a summary on standard
// output.
#pragma once

namespace lingban {

// Returns the process exit status: 0 when every check passed.
int run_selftest();

}  // namespace lingban
