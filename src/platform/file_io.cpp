// The parts of file_io.h that are the same on every system.
#include "platform/file_io.h"

namespace lingban {

ErrorText OutputGroup::all_or_nothing_error() const {
  if (entries_.size() < 2) return {};
  for (const Entry& e : entries_) {
    if (e.rename_to.empty()) return "無法建立 " + e.shown + "：裝置或管線無法和其他檔案一起換上，所以一個檔案也沒有寫入";
  }
  return {};
}

}  // namespace lingban
