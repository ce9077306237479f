/*
 * Switches a window's title bar between dark and light through DWM, trying the older attribute
 * number only when the newer one is refused; false means neither was accepted.
 */
#include "platform/title_bar.h"

#include <windows.h>
#include <dwmapi.h>

#include <initializer_list>

namespace lingban {

bool set_dark_title_bar(void* native_window, bool dark) {
  if (native_window == nullptr) return false;
  const BOOL value = dark ? TRUE : FALSE;
  // DWMWA_USE_IMMERSIVE_DARK_MODE: 20 from Windows 10 20H1 on, 19 before it.
  for (DWORD attribute : {DWORD(20), DWORD(19)}) {
    if (SUCCEEDED(::DwmSetWindowAttribute(static_cast<HWND>(native_window), attribute, &value, sizeof value))) return true;
  }
  return false;
}

}  // namespace lingban
