// PNG files of board images, and the safe way every output file is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "raster/image.h"

namespace lingban {

// An output file that replaces its target only when it is complete: the bytes go to a temporary
// file in the target's folder, which is flushed and renamed over the target by commit(). A file
// dropped without a successful commit() removes its temporary file and leaves the target as it
// was. Error texts read "無法建立 {path}：{reason}".
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;
  ~ReplacingFile();

  // Creates the temporary file for `path`. Empty on success, else the error text. Fails when the
  // folder is missing or not writable, or when the target exists and is a folder or read-only.
  std::string open(const std::string& path);
  // Appends bytes (buffered). False after any failure; error() then says why.
  bool write(const void* data, size_t size);
  // Flushes, syncs and renames over the target. Empty on success, else the error text.
  std::string commit();
  // The error text of the first failure (empty while none).
  const std::string& error() const { return error_; }

 private:
  bool flush_buffer();
  void fail(int errnum);
  void discard();

  int fd_ = -1;
  std::string target_;
  std::string temp_;
  std::string error_;
  unsigned char buffer_[8192];
  size_t buffered_ = 0;
};

// Writes `bytes` to `path` through a ReplacingFile. Empty on success, else the error text.
std::string write_file_replacing(const std::string& path, std::string_view bytes);

// Writes a premultiplied RGBA image as an 8-bit RGBA PNG with straight alpha: a pixel with alpha
// strictly between 0 and 255 has each colour c stored as min(255, (a / 2 + c × 255) / a) in
// integers; other pixels are stored unchanged. Empty on success, else the error text
// ("無法建立 {path}：{reason}", or the encoder's message).
std::string write_png(const std::string& path, const Image& image);

// Reads any PNG into 8-bit RGBA exactly as stored in the file (straight alpha, not
// premultiplied). Empty on success, else the error text.
std::string read_png(const std::string& path, Image& out);

}  // namespace lingban
