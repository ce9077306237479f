#include "platform/page_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace lingban {

namespace {

// The size of a transparent huge page on x86-64 and most arm64 kernels.
constexpr size_t HUGE_PAGE = size_t{2} << 20;

}  // namespace

void PageBuffer::release() {
  if (block_) munmap(block_, block_size_);
  data_ = nullptr;
  block_ = nullptr;
  size_ = block_size_ = 0;
}

uint8_t* PageBuffer::at_least(size_t bytes) {
  if (bytes <= size_ && data_) return data_;
  release();
  if (bytes == 0) bytes = 1;
  // Whole small pages, mapped one huge page larger so that the start can be put on a huge-page
  // boundary; what lies before the start and after the last small page is unmapped again, so
  // that no huge page reaches past the bytes asked for (the tail takes small pages).
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const size_t used = (bytes + page - 1) / page * page;
  if (used < bytes || used + HUGE_PAGE < used) throw std::bad_alloc();
  const size_t total = used + HUGE_PAGE;
  void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  const auto base = reinterpret_cast<uintptr_t>(p);
  const uintptr_t start = (base + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  if (start > base) munmap(p, start - base);
  const size_t tail = total - (start - base) - used;
  if (tail > 0) munmap(reinterpret_cast<void*>(start + used), tail);
  data_ = reinterpret_cast<uint8_t*>(start);
  size_ = used;
  block_ = data_;
  block_size_ = used;
#ifdef MADV_HUGEPAGE
  madvise(data_, used, MADV_HUGEPAGE);  // advice only: small pages serve as well
#endif
  return data_;
}

}  // namespace lingban
