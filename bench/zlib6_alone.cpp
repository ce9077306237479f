// The yardstick of bench/export_table.sh: zlib level 6 alone, on one thread, compressing the data
// an exported file holds: the grey samples of every PDF image, or a PNG's pixels filtered as
// libpng's default rule filters them (kPngAdaptiveFilter: what the program's PNGs held before
// their filters were chosen for the piece compressor, so the yardstick does not move with that
// choice). Prints "{seconds} {compressed bytes}" for the best of the runs.
//
//   zlib6_alone FILE.pdf|FILE.png [runs]
//   zlib6_alone --levels FILE.png|FILE.pdf   each piece compressor at each of its levels (one
//                                        thread) on the file's own data (a PNG's rows as the file
//                                        filters them): seconds and bytes per level against the
//                                        yardstick, then for a PNG libpng's own writer (default
//                                        settings, as before) for comparison
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "raster/deflate_chunks.h"
#include "raster/png_filter.h"
#include "raster/png_io.h"
#include "raster/png_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

Bytes read_all(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

Bytes inflate_all(const Bytes& z) {
  Bytes out;
  z_stream s{};
  inflateInit(&s);
  s.next_in = const_cast<Bytef*>(z.data());
  s.avail_in = uInt(z.size());
  uint8_t buf[1 << 16];
  int r = Z_OK;
  while (r == Z_OK) {
    s.next_out = buf;
    s.avail_out = sizeof buf;
    r = inflate(&s, Z_NO_FLUSH);
    out.insert(out.end(), buf, buf + (sizeof buf - s.avail_out));
  }
  inflateEnd(&s);
  if (r != Z_STREAM_END) std::fprintf(stderr, "zlib6_alone: a stream did not inflate\n");
  return out;
}

// The uncompressed data the file's compressor saw: one buffer per PDF image, or one for a PNG.
std::vector<Bytes> compressed_inputs(const Bytes& file) {
  std::vector<Bytes> out;
  if (file.size() > 8 && std::memcmp(file.data(), "\x89PNG", 4) == 0) {
    Bytes idat;
    for (size_t at = 8; at + 12 <= file.size();) {
      const uint32_t len = be32(&file[at]);
      if (std::memcmp(&file[at + 4], "IDAT", 4) == 0) idat.insert(idat.end(), &file[at + 8], &file[at + 8 + len]);
      at += 12 + len;
    }
    out.push_back(inflate_all(idat));
    return out;
  }
  const std::string text(file.begin(), file.end());
  const std::string key = "/FlateDecode /Length ";
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
    const size_t len = std::stoul(text.substr(at + key.size()));
    const size_t start = text.find("stream\n", at) + 7;
    out.push_back(inflate_all(Bytes(file.begin() + long(start), file.begin() + long(start + len))));
  }
  return out;
}

// The yardstick's data: a PDF's grey samples, or a PNG's pixels (straight, as the file holds them)
// filtered row by row with libpng's default rule.
std::vector<Bytes> yardstick_inputs(const char* path) {
  const Bytes file = read_all(path);
  if (file.size() < 8 || std::memcmp(file.data(), "\x89PNG", 4) != 0) return compressed_inputs(file);
  lingban::Image im;
  if (std::string err = lingban::read_png(path, im); !err.empty()) {
    std::fprintf(stderr, "zlib6_alone: %s\n", err.c_str());
    return {};
  }
  const size_t row = im.row_bytes(), stride = row + 1;
  Bytes rows(stride * im.height), zero(row, 0), scratch(row);
  for (uint32_t y = 0; y < im.height; ++y) {
    lingban::filter_png_row(lingban::kPngAdaptiveFilter, y > 0 ? im.pixel(0, y - 1) : zero.data(), im.pixel(0, y),
                            row, rows.data() + stride * y, scratch.data());
  }
  return {rows};
}

int zlib6(const char* path, int runs) {
  const std::vector<Bytes> inputs = yardstick_inputs(path);
  if (inputs.empty()) {
    std::fprintf(stderr, "zlib6_alone: no compressed data in %s\n", path);
    return 1;
  }
  double best = 1e9;
  size_t bytes = 0;
  for (int r = 0; r < runs; ++r) {
    const auto t = Clock::now();
    bytes = 0;
    for (const Bytes& in : inputs) {
      uLongf n = compressBound(uLong(in.size()));
      Bytes out(n);
      compress2(out.data(), &n, in.data(), uLong(in.size()), 6);
      bytes += n;
    }
    best = std::min(best, seconds_since(t));
  }
  std::printf("%.3f %zu\n", best, bytes);
  return 0;
}

// libpng as the program used it before: default compression and filters, rows one by one.
size_t libpng_size(const lingban::Image& im) {
  struct Sink {
    size_t bytes = 0;
  } sink;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &sink, [](png_structp p, png_bytep, size_t n) { static_cast<Sink*>(png_get_io_ptr(p))->bytes += n; }, nullptr);
  png_set_IHDR(png, info, im.width, im.height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (uint32_t y = 0; y < im.height; ++y) png_write_row(png, im.pixel(0, y));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return sink.bytes;
}

// Each compressor's pieces at each of its levels, on one thread, against zlib-6 on the same data:
// a PNG's filtered rows cut as the encoder cuts them, or a PDF's grey pages cut as
// PieceStream cuts them.
int levels(const char* path) {
  const Bytes file = read_all(path);
  const bool png = file.size() > 8 && std::memcmp(file.data(), "\x89PNG", 4) == 0;
  lingban::Image im;
  if (png) {
    if (std::string err = lingban::read_png(path, im); !err.empty()) {
      std::fprintf(stderr, "%s\n", err.c_str());
      return 1;
    }
  }
  const std::vector<Bytes> inputs = compressed_inputs(file);
  const size_t piece = png ? size_t{lingban::png_piece_rows(im.width)} * (size_t{im.width} * 4 + 1)
                           : lingban::kStreamPieceBytes;
  size_t z6 = 0;
  for (const Bytes& in : yardstick_inputs(path)) {
    uLongf n = compressBound(uLong(in.size()));
    Bytes out(n);
    compress2(out.data(), &n, in.data(), uLong(in.size()), 6);
    z6 += n;
  }
  std::printf("zlib-6 in one pass on the yardstick's data: %zu bytes\n", z6);
  std::vector<lingban::PieceEngine> engines = {lingban::PieceEngine::Zlib};
  if (lingban::isal_built()) engines.insert(engines.begin(), lingban::PieceEngine::Isal);
  for (const lingban::PieceEngine engine : engines) {
    const lingban::PieceCompressor& c = lingban::piece_compressor(engine);
    // zlib above 6 only costs more time; 0 stores.
    const int lowest = engine == lingban::PieceEngine::Zlib ? 1 : c.lowest_level;
    const int highest = engine == lingban::PieceEngine::Zlib ? 6 : c.highest_level;
    for (int level = lowest; level <= highest; ++level) {
      for (const lingban::Repeats repeats : {lingban::Repeats::Anywhere, lingban::Repeats::Runs}) {
        const lingban::PieceMethod method{engine, level, repeats};
        const auto t = Clock::now();
        size_t bytes = 0;
        Bytes out;
        for (const Bytes& in : inputs) {
          const std::span<const uint8_t> all(in);
          for (size_t at = 0; at < in.size(); at += piece) {
            if (!lingban::deflate_piece(all.subspan(at, std::min(piece, in.size() - at)), all.first(at),
                                        at + piece >= in.size(), out, method)) {
              return 1;
            }
            bytes += out.size();
          }
        }
        std::printf("pieces at %s level %d, %s: %.3f s, %zu bytes (%+.1f %% against zlib-6)\n", c.name, level,
                    repeats == lingban::Repeats::Runs ? "runs only" : "whole window", seconds_since(t), bytes,
                    100.0 * (double(bytes) / double(z6) - 1));
      }
    }
  }
  if (png) {
    // Straight pixels came back from the file; libpng writes them as they are.
    const auto t = Clock::now();
    const size_t n = libpng_size(im);
    std::printf("libpng default writer: %.3f s, %zu bytes of file\n", seconds_since(t), n);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 3 && std::strcmp(argv[1], "--levels") == 0) return levels(argv[2]);
  if (argc < 2) {
    std::fprintf(stderr, "usage: zlib6_alone FILE.pdf|FILE.png [runs] | --levels FILE.png|FILE.pdf\n");
    return 2;
  }
  return zlib6(argv[1], argc > 2 ? std::max(1, std::atoi(argv[2])) : 3);
}
