/*
 * Maps a whole file read-only into memory and unmaps it when the object is destroyed. The
 * constructor reports no error: when any step fails, or the file is empty, data_ and size_ are
 * left untouched. A view has one owner at a time, since moving from an object empties it.
 */
#include "platform/mapped_file.h"

#include <windows.h>

#include <utility>

namespace lingban {

MappedFile::MappedFile(const std::filesystem::path& file) {
  // Without FILE_SHARE_WRITE, the open fails while another handle has the file open for writing.
  HANDLE f = ::CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER size{};
  // Windows refuses to map a file of length 0, so an empty one is skipped.
  if (::GetFileSizeEx(f, &size) && size.QuadPart > 0 &&
      static_cast<unsigned long long>(size.QuadPart) <= static_cast<unsigned long long>(SIZE_MAX)) {
    // The view keeps the mapping alive; both handles can go once it exists.
    HANDLE mapping = ::CreateFileMappingW(f, nullptr, PAGE_READONLY, 0, 0, nullptr);
    if (mapping != nullptr) {
      void* p = ::MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      if (p != nullptr) {
        data_ = static_cast<const unsigned char*>(p);
        size_ = static_cast<size_t>(size.QuadPart);
      }
      ::CloseHandle(mapping);
    }
  }
  ::CloseHandle(f);
}

MappedFile::MappedFile(MappedFile&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

MappedFile& MappedFile::operator=(MappedFile&& other) noexcept {
  if (this != &other) {
    // The old view must go before data_ is overwritten, or its address would be lost.
    reset();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

MappedFile::~MappedFile() { reset(); }

void MappedFile::reset() {
  if (data_) ::UnmapViewOfFile(data_);
  data_ = nullptr;
  size_ = 0;
}

}  // namespace lingban
