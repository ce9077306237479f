#include "platform/memory.h"

#include <windows.h>

#include <algorithm>

namespace lingban {

uint64_t available_memory_bytes() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  if (!::GlobalMemoryStatusEx(&status)) return 0;
  // The physical memory still free, capped by what this process's address space still has room for.
  uint64_t avail = status.ullAvailPhys;
  if (status.ullAvailVirtual != 0) avail = avail == 0 ? status.ullAvailVirtual : std::min<uint64_t>(avail, status.ullAvailVirtual);
  return avail;
}

}  // namespace lingban
