#include "platform/open_file.h"

#include <windows.h>
#include <objbase.h>
#include <shellapi.h>

#include <cerrno>
#include <string>

#include "platform/error_text.h"
#include "platform/utf8_path.h"

namespace lingban {

ErrorText open_with_desktop_app(const std::filesystem::path& file, std::chrono::milliseconds) {
  // ShellExecuteW returns when the associated program was started (or could not be): there is
  // nothing to wait for.
  // Some handlers are COM objects: the calling thread needs COM, as Windows' documentation asks.
  const HRESULT com = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", file.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  if (SUCCEEDED(com)) ::CoUninitialize();
  if (result > 32) return {};
  const std::string shown = utf8_of(file);
  switch (result) {
    case SE_ERR_NOASSOC:
    case SE_ERR_ASSOCINCOMPLETE:
      return "沒有程式可以開啟 " + shown;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return "無法開啟 " + shown + "：" + error_text(ENOENT);
    case SE_ERR_ACCESSDENIED:
      return "無法開啟 " + shown + "：" + error_text(EACCES);
    case 0:
    case SE_ERR_OOM:
      return "無法開啟 " + shown + "：" + error_text(ENOMEM);
    default:
      return "無法開啟 " + shown + "（錯誤 " + std::to_string(result) + "）";
  }
}

}  // namespace lingban
