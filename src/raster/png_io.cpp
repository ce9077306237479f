#include "raster/png_io.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace lingban {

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

namespace {

// Whether `stored_bytes` of PNG file can hold a width × height image at all. Deflate packs at
// most about 1032 bytes into one, and the smallest rows a PNG stores are one bit a pixel plus a
// filter byte; a file below that is cut short or lies about its size, and must not make the
// reader allocate (and clear) the whole image first: 87 bytes could otherwise ask for 368 MB.
bool can_hold(uint64_t stored_bytes, uint32_t width, uint32_t height) {
  const uint64_t least_rows = uint64_t{height} * (1 + (uint64_t{width} + 7) / 8);
  return stored_bytes >= least_rows / 1032;
}

// Finishes a read begun by png_image_begin_read_from_file or _from_memory; `source` names the
// input in the error text, `stored_bytes` is the size of the file.
std::string finish_read(png_image& img, bool begun, const std::string& source, uint64_t stored_bytes,
                        Image& out) {
  if (!begun) {
    std::string message = img.message;
    png_image_free(&img);
    return "無法讀取 " + source + "：" + message;
  }
  img.format = PNG_FORMAT_RGBA;
  if (std::string err = image_memory_error(img.width, img.height); !err.empty()) {
    png_image_free(&img);
    return "無法讀取 " + source + "：" + err;
  }
  if (!can_hold(stored_bytes, img.width, img.height)) {
    png_image_free(&img);
    return "無法讀取 " + source + "：檔案只有 " + std::to_string(stored_bytes) + " 位元組，裝不下 " +
           std::to_string(img.width) + " × " + std::to_string(img.height) + " 像素的圖";
  }
  Image result;
  result.width = img.width;
  result.height = img.height;
  result.pixels.resize(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, result.pixels.data(), 0, nullptr)) {
    std::string message = img.message;
    png_image_free(&img);
    return "無法讀取 " + source + "：" + message;
  }
  png_image_free(&img);
  out = std::move(result);
  return {};
}

}  // namespace

std::string read_png(const std::string& path, Image& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  const bool begun = png_image_begin_read_from_file(&img, path.c_str()) != 0;
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);  // unknown: no limit from it
  return finish_read(img, begun, path, ec ? UINT64_MAX : static_cast<uint64_t>(size), out);
}

std::string read_png_bytes(const uint8_t* data, size_t size, Image& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  const bool begun = png_image_begin_read_from_memory(&img, data, size) != 0;
  return finish_read(img, begun, "PNG", size, out);
}

}  // namespace lingban
