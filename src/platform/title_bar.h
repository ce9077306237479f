// The colours of a window's frame, which the system draws.
#pragma once

namespace lingban {

// Asks the system to draw the title bar of `native_window` (an HWND on Windows) dark or light, to
// match the window's own colours. True when the system took the request; false where the frame
// follows the desktop's theme by itself (other systems) or the system is too old for it.
bool set_dark_title_bar(void* native_window, bool dark);

}  // namespace lingban
