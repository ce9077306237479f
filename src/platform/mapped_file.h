// A file mapped read-only into memory for as long as the object lives.
#pragma once

#include <cstddef>
#include <filesystem>

namespace lingban {

class MappedFile {
 public:
  MappedFile() = default;
  // Maps the whole file; empty() when it cannot be opened (as open_regular_file in
  // platform/file_io.h: a pipe or device is never opened) or mapped, or holds no bytes.
  explicit MappedFile(const std::filesystem::path& file);
  MappedFile(MappedFile&& other) noexcept;
  MappedFile& operator=(MappedFile&& other) noexcept;
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  const unsigned char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }
  // Unmaps the file (data() is then null).
  void reset();

 private:
  const unsigned char* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace lingban
