#include "platform/page_buffer.h"

#include <new>
#include <utility>

namespace lingban {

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
  delete[] static_cast<uint8_t*>(block_);
  data_ = nullptr;
  block_ = nullptr;
  size_ = block_size_ = 0;
}

// Large pages need a privilege ordinary users lack: plain heap memory, left uncleared.
uint8_t* PageBuffer::at_least(size_t bytes) {
  if (bytes <= size_ && data_) return data_;
  release();
  if (bytes == 0) bytes = 1;
  auto* p = new uint8_t[bytes];
  block_ = p;
  block_size_ = bytes;
  data_ = p;
  size_ = bytes;
  return data_;
}

}  // namespace lingban
