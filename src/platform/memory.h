// How much memory the program may still use.
#pragma once

#include <cstdint>

namespace lingban {

// Bytes of memory the program may still use: the kernel's estimate of available memory (or the
// free physical pages when it has none), capped by an address-space limit if one is set. Zero
// when nothing is known. On Windows: the free physical memory, capped by the address space still
// free for this process.
uint64_t available_memory_bytes();

}  // namespace lingban
