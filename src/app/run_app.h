// The interactive road: opens the main window and runs it until it is closed.
#pragma once

#include "app/start_options.h"

namespace lingban {

// Returns the process exit status: 0 after a normal close (and after a screenshot run that wrote
// its picture), 1 when a screenshot run could not write its picture, 2 when no window can be
// opened (no display, or the window system or OpenGL 3.3 failed to start).
int run_app(const StartOptions& opts);

// The message printed on standard error when no window can be opened.
const char* no_window_message();

}  // namespace lingban
