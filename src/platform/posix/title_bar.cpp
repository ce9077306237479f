#include "platform/title_bar.h"

namespace lingban {

// The desktop's window manager draws the frame in its own theme.
bool set_dark_title_bar(void*, bool) { return false; }

}  // namespace lingban
