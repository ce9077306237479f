#include "platform/page_buffer.h"

#include <new>

namespace lingban {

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
