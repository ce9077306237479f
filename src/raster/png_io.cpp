#include "raster/png_io.h"

#include <fcntl.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/error_text.h"

namespace lingban {

namespace {

std::atomic<unsigned> temp_counter{0};

std::string folder_of(const std::string& path) {
  const std::filesystem::path p(path);
  const auto parent = p.parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

ReplacingFile::~ReplacingFile() { discard(); }

void ReplacingFile::discard() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
}

void ReplacingFile::fail(int errnum) {
  if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(errnum);
  discard();
}

std::string ReplacingFile::open(const std::string& path) {
  discard();
  error_.clear();
  buffered_ = 0;
  target_ = path;
  if (path.empty() || path.back() == '/') {
    fail(path.empty() ? ENOENT : EISDIR);
    return error_;
  }
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    fail(EISDIR);
    return error_;
  }
  // A target the user may not write stays untouched, although its folder would allow a rename.
  if (exists && ::access(path.c_str(), W_OK) != 0 && errno != ENOENT) {
    fail(errno);
    return error_;
  }
  const std::string folder = folder_of(path);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = ".lingban-" + std::to_string(::getpid()) + "-" +
                             std::to_string(temp_counter.fetch_add(1)) + ".tmp";
    const std::string temp = folder + "/" + name;
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = temp;
      // Keep the permissions of the file being replaced.
      if (exists && S_ISREG(st.st_mode)) (void)::fchmod(fd_, st.st_mode & 07777);
      return {};
    }
    if (errno != EEXIST) {
      fail(errno);
      return error_;
    }
  }
  fail(EEXIST);
  return error_;
}

bool ReplacingFile::flush_buffer() {
  size_t done = 0;
  while (done < buffered_) {
    const ssize_t n = ::write(fd_, buffer_ + done, buffered_ - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    done += size_t(n);
  }
  buffered_ = 0;
  return true;
}

bool ReplacingFile::write(const void* data, size_t size) {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(EBADF);
    return false;
  }
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (buffered_ + size <= sizeof buffer_) {
    std::memcpy(buffer_ + buffered_, bytes, size);
    buffered_ += size;
    return true;
  }
  if (!flush_buffer()) return false;
  if (size < sizeof buffer_) {
    std::memcpy(buffer_, bytes, size);
    buffered_ = size;
    return true;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = ::write(fd_, bytes + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      fail(errno);
      return false;
    }
    done += size_t(n);
  }
  return true;
}

std::string ReplacingFile::commit() {
  if (fd_ < 0) {
    if (error_.empty()) error_ = "無法建立 " + target_ + "：" + error_text(EBADF);
    return error_;
  }
  if (!flush_buffer()) return error_;
  if (::fsync(fd_) != 0) {
    fail(errno);
    return error_;
  }
  if (::close(fd_) != 0) {
    fd_ = -1;
    fail(errno);
    return error_;
  }
  fd_ = -1;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    fail(errno);
    return error_;
  }
  temp_.clear();
  return {};
}

std::string write_file_replacing(const std::string& path, std::string_view bytes) {
  ReplacingFile file;
  if (std::string err = file.open(path); !err.empty()) return err;
  if (!file.write(bytes.data(), bytes.size())) return file.error();
  return file.commit();
}

// ---- PNG writing ----

namespace {

// Everything the libpng callbacks touch. Only plain data lives between setjmp and longjmp.
struct PngWriteJob {
  ReplacingFile* file;
  const Image* image;
  uint8_t* row;
  char message[256];
};

void png_write_bytes(png_structp png, png_bytep data, size_t size) {
  auto* job = static_cast<PngWriteJob*>(png_get_io_ptr(png));
  if (!job->file->write(data, size)) png_error(png, "write failed");
}

void png_flush_nothing(png_structp) {}

void png_fail(png_structp png, png_const_charp message) {
  auto* job = static_cast<PngWriteJob*>(png_get_error_ptr(png));
  std::snprintf(job->message, sizeof job->message, "%s", message ? message : "PNG error");
  longjmp(png_jmpbuf(png), 1);
}

void png_ignore_warning(png_structp, png_const_charp) {}

// Straight alpha from premultiplied: c' = min(255, (a / 2 + c × 255) / a) for 0 < a < 255.
void unpremultiply_row(const uint8_t* src, uint8_t* dst, uint32_t width) {
  for (uint32_t x = 0; x < width; ++x, src += 4, dst += 4) {
    const unsigned a = src[3];
    if (a == 0 || a == 255) {
      std::memcpy(dst, src, 4);
      continue;
    }
    for (int k = 0; k < 3; ++k) {
      const unsigned v = (a / 2 + unsigned(src[k]) * 255u) / a;
      dst[k] = uint8_t(v > 255 ? 255 : v);
    }
    dst[3] = uint8_t(a);
  }
}

// True when the whole image was encoded; job->message holds the encoder's text otherwise.
bool encode_png(PngWriteJob* job) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, job, png_fail, png_ignore_warning);
  if (!png) {
    std::snprintf(job->message, sizeof job->message, "%s", "無法建立 PNG 編碼器");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(job->message, sizeof job->message, "%s", "無法建立 PNG 編碼器");
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  const Image& image = *job->image;
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  png_set_write_fn(png, job, png_write_bytes, png_flush_nothing);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < image.height; ++y) {
    unpremultiply_row(image.pixel(0, y), job->row, image.width);
    png_write_row(png, job->row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

std::string write_png(const std::string& path, const Image& image) {
  if (image.pixels.size() != size_t{image.width} * image.height * 4) {
    std::fprintf(stderr, "write_png: pixel buffer of %zu bytes for %u x %u\n", image.pixels.size(),
                 image.width, image.height);
    std::abort();
  }
  if (image.width == 0 || image.height == 0) return "無法建立 " + path + "：圖片沒有像素";
  ReplacingFile file;
  if (std::string err = file.open(path); !err.empty()) return err;
  std::vector<uint8_t> row(image.row_bytes());
  PngWriteJob job{&file, &image, row.data(), {}};
  if (!encode_png(&job)) {
    // A failed write already carries the system's reason; otherwise report the encoder.
    if (!file.error().empty()) return file.error();
    return job.message;
  }
  return file.commit();
}

// ---- PNG reading ----

std::string read_png(const std::string& path, Image& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) {
    std::string message = img.message;
    png_image_free(&img);
    return "無法讀取 " + path + "：" + message;
  }
  img.format = PNG_FORMAT_RGBA;
  if (std::string err = image_memory_error(img.width, img.height); !err.empty()) {
    png_image_free(&img);
    return "無法讀取 " + path + "：" + err;
  }
  Image result;
  result.width = img.width;
  result.height = img.height;
  result.pixels.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, result.pixels.data(), 0, nullptr)) {
    std::string message = img.message;
    png_image_free(&img);
    return "無法讀取 " + path + "：" + message;
  }
  png_image_free(&img);
  out = std::move(result);
  return {};
}

}  // namespace lingban
