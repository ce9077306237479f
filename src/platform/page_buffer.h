// Large scratch buffers for pixels, which the program fills itself before it reads them.
//
// A PageBuffer's bytes are not cleared (they may hold anything until written), and where the
// system can it takes the memory in large pages: on Linux the block is aligned to 2 MiB and
// advised for transparent huge pages, so that filling a picture of tens of megabytes costs a
// few dozen page faults instead of thousands (the kernel may still decline; the buffer then
// works the same with small pages). On Windows it is ordinary heap memory.
#pragma once

#include <cstddef>
#include <cstdint>

namespace lingban {

class PageBuffer {
 public:
  PageBuffer() = default;
  ~PageBuffer();
  PageBuffer(const PageBuffer&) = delete;
  PageBuffer& operator=(const PageBuffer&) = delete;
  PageBuffer(PageBuffer&& other) noexcept;
  PageBuffer& operator=(PageBuffer&& other) noexcept;

  // At least `bytes` bytes: the buffer as it is when large enough, otherwise a new one (the
  // old bytes are not kept). Throws std::bad_alloc when the memory cannot be had.
  uint8_t* at_least(size_t bytes);
  uint8_t* data() const { return data_; }
  size_t size() const { return size_; }

 private:
  void release();
  uint8_t* data_ = nullptr;
  size_t size_ = 0;      // bytes the caller may use
  void* block_ = nullptr;  // what was allocated (and is given back), and its size
  size_t block_size_ = 0;
};

}  // namespace lingban
