#include "platform/page_buffer.h"

#include <sys/mman.h>

#include <new>
#include <utility>

namespace lingban {

namespace {

// The size of a transparent huge page on x86-64 and most arm64 kernels.
constexpr size_t HUGE_PAGE = size_t{2} << 20;

}  // namespace

PageBuffer::~PageBuffer() { release(); }

PageBuffer::PageBuffer(PageBuffer&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      block_(std::exchange(other.block_, nullptr)),
      block_size_(std::exchange(other.block_size_, 0)) {}

PageBuffer& PageBuffer::operator=(PageBuffer&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    block_ = std::exchange(other.block_, nullptr);
    block_size_ = std::exchange(other.block_size_, 0);
  }
  return *this;
}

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
  // Whole huge pages, and one more to align the start to a huge-page boundary.
  const size_t rounded = (bytes + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  if (rounded < bytes || rounded + HUGE_PAGE < rounded) throw std::bad_alloc();
  const size_t total = rounded + HUGE_PAGE;
  void* p = mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) throw std::bad_alloc();
  block_ = p;
  block_size_ = total;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(p) + HUGE_PAGE - 1) / HUGE_PAGE * HUGE_PAGE;
  data_ = reinterpret_cast<uint8_t*>(start);
  size_ = rounded;
#ifdef MADV_HUGEPAGE
  madvise(data_, rounded, MADV_HUGEPAGE);  // advice only: small pages serve as well
#endif
  return data_;
}

}  // namespace lingban
