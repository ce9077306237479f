#include "platform/error_text.h"

#include <cerrno>
#include <cstring>

namespace lingban {

namespace {

const char* known_text(int e) {
  switch (e) {
    case EACCES:
    case EPERM:
      return "沒有權限";
    case ENOENT:
      return "找不到檔案或資料夾";
    case ENOSPC:
      return "磁碟空間不足";
#ifdef EDQUOT  // not in every C library (MinGW's has none)
    case EDQUOT:
      return "超出磁碟配額";
#endif
    case EROFS:
      return "唯讀的檔案系統";
    case ENAMETOOLONG:
      return "檔名太長";
    case ENOTDIR:
      return "路徑中有一段不是資料夾";
    case EISDIR:
      return "同名的是一個資料夾";
    case EEXIST:
      return "已經有同名的檔案";
    case EIO:
      return "讀寫錯誤";
    case EMFILE:
    case ENFILE:
      return "開啟的檔案太多";
    case EINVAL:
      return "名稱或參數不正確";
    case EBUSY:
    case ETXTBSY:
      return "檔案正在使用中";
    case ELOOP:
      return "路徑中的連結太多層";
    case EFBIG:
      return "檔案太大";
    case ENOMEM:
      return "記憶體不足";
    case EPIPE:
      return "讀取的一方已經關閉管線";
    default:
      return nullptr;
  }
}

}  // namespace

std::string error_text(int errno_value) {
  std::string out;
  if (const char* known = known_text(errno_value)) {
    out = known;
  } else {
    out = "系統錯誤：";
    out += std::strerror(errno_value);
  }
  out += "（錯誤 " + std::to_string(errno_value) + "）";
  return out;
}

std::string error_text(const std::error_code& ec) {
  if (ec.category() == std::generic_category()) return error_text(ec.value());
  // A system error: on POSIX an errno already, on Windows a Windows error code, which the
  // category maps to the errno it corresponds to when there is one.
  const std::error_condition generic = ec.default_error_condition();
  if (generic.category() == std::generic_category()) return error_text(generic.value());
  if (ec.category() == std::system_category())
    return "系統錯誤：" + ec.message() + "（錯誤 " + std::to_string(ec.value()) + "）";
  return "系統錯誤：" + ec.message();
}

}  // namespace lingban
