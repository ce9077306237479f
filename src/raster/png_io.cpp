#include "raster/png_io.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/mapped_file.h"
#include "platform/parallel_for.h"
#include "platform/utf8_path.h"
#include "raster/png_writer.h"

namespace lingban {

// ---- PNG writing ----

namespace {

// Runs `encode` into a ReplacingFile for `path` and puts the file in place when it succeeded.
ErrorText write_through(const std::string& path, const std::function<ErrorText(const PngSink&)>& encode) {
  ReplacingFile file;
  if (std::string err = file.open(path); !err.empty()) return err;
  const ErrorText err = encode([&](std::span<const uint8_t> bytes) { return file.write(bytes.data(), bytes.size()); });
  if (!err.empty()) {
    // A failed write already carries the system's reason; otherwise report the encoder.
    if (!file.error().empty()) return file.error();
    return err;
  }
  return file.commit();
}

PngOptions options_for(PngKind kind, uint32_t pixels_per_metre, unsigned threads) {
  PngOptions options = png_options(kind);
  options.pixels_per_metre = pixels_per_metre;
  options.threads = threads == 0 ? drawing_threads() : threads;
  return options;
}

}  // namespace

std::string write_png(const std::string& path, const Image& image, uint32_t pixels_per_metre, unsigned threads,
                      PngKind kind) {
  if (image.pixels.size() != size_t{image.width} * image.height * 4) {
    std::fprintf(stderr, "write_png: pixel buffer of %zu bytes for %u x %u\n", image.pixels.size(),
                 image.width, image.height);
    std::abort();
  }
  if (image.width == 0 || image.height == 0) return "無法建立 " + path + "：圖片沒有像素";
  const PngOptions options = options_for(kind, pixels_per_metre, threads);
  return write_through(path, [&](const PngSink& sink) { return encode_png(image, options, sink); });
}

ErrorText write_png_strips(const std::string& path, uint32_t width, uint32_t height, uint32_t strip_rows,
                           uint32_t pixels_per_metre, unsigned threads,
                           const std::function<void(uint32_t y0, uint32_t y1, uint8_t* rows)>& fill) {
  if (width == 0 || height == 0) return "無法建立 " + path + "：圖片沒有像素";
  const PngOptions options = options_for(PngKind::Screen, pixels_per_metre, threads);
  return write_through(
      path, [&](const PngSink& sink) { return encode_png_strips(width, height, strip_rows, options, fill, sink); });
}

uint32_t png_pixels_per_metre(float dpi) {
  if (!(dpi > 0) || dpi > 1e6f) return 0;
  return uint32_t(std::lround(double(dpi) / 0.0254));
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
  // The file is mapped through the platform layer, which takes the UTF-8 name on every system
  // (libpng's own reading would hand it to fopen, which Windows reads in its ANSI code page).
  const MappedFile file(path_from_utf8(path));
  if (file.empty()) return "無法讀取 " + path + "：檔案打不開或是空的";
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  const bool begun = png_image_begin_read_from_memory(&img, file.data(), file.size()) != 0;
  return finish_read(img, begun, path, file.size(), out);
}

std::string read_png_bytes(const uint8_t* data, size_t size, Image& out) {
  png_image img{};
  img.version = PNG_IMAGE_VERSION;
  const bool begun = png_image_begin_read_from_memory(&img, data, size) != 0;
  return finish_read(img, begun, "PNG", size, out);
}

}  // namespace lingban
