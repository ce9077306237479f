#include "raster/png_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/parallel_for.h"
#include "raster/deflate_chunks.h"

namespace lingban {

namespace {

constexpr size_t kPieceBytes = size_t{512} << 10;

void put_u32(std::vector<uint8_t>& out, uint32_t v) {
  const uint8_t b[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
  out.insert(out.end(), b, b + 4);
}

// Appends a whole PNG chunk: length, type, data, CRC-32 of type and data.
void put_chunk(std::vector<uint8_t>& out, std::string_view type, std::span<const uint8_t> data) {
  put_u32(out, uint32_t(data.size()));
  const size_t type_at = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put_u32(out, crc32_of(0, std::span<const uint8_t>(out.data() + type_at, out.size() - type_at)));
}

std::vector<uint8_t> file_head(const Image& image, uint32_t pixels_per_metre) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> out(signature, signature + 8);
  std::vector<uint8_t> ihdr;
  put_u32(ihdr, image.width);
  put_u32(ihdr, image.height);
  // 8 bits per sample, colour type 6 (RGBA), deflate, adaptive filtering, not interlaced.
  ihdr.insert(ihdr.end(), {8, 6, 0, 0, 0});
  put_chunk(out, "IHDR", ihdr);
  if (pixels_per_metre > 0) {
    std::vector<uint8_t> phys;
    put_u32(phys, pixels_per_metre);
    put_u32(phys, pixels_per_metre);
    phys.push_back(1);  // unit: metre
    put_chunk(out, "pHYs", phys);
  }
  return out;
}

// One piece as it leaves: its IDAT chunk(s), and the Adler-32 and length of its filtered rows.
struct Piece {
  std::vector<uint8_t> idat;
  uint32_t adler = 0;
  size_t length = 0;
  bool ready = false;
};

// What one thread keeps between pieces.
struct PieceBuffers {
  std::vector<uint8_t> above, row, scratch, filtered, compressed;
};

class PieceEncoder {
 public:
  PieceEncoder(const Image& image, const PngOptions& options)
      : image_(image), options_(options), rows_(png_piece_rows(image.width)),
        row_bytes_(image.row_bytes()), history_rows_(uint32_t((kDeflateWindow + row_bytes_) / (row_bytes_ + 1))) {}

  uint32_t piece_count() const { return (image_.height + rows_ - 1) / rows_; }

  // Filters and compresses piece k into `piece`. False when zlib cannot allocate its state.
  bool encode(uint32_t k, PieceBuffers& buf, Piece& piece) const {
    const uint32_t y0 = k * rows_, y1 = std::min(image_.height, y0 + rows_);
    // The rows just above the piece are filtered again to prime the compressor with them.
    const uint32_t from = y0 - std::min(y0, history_rows_);
    const size_t stride = row_bytes_ + 1;
    buf.above.assign(row_bytes_, 0);
    buf.row.resize(row_bytes_);
    buf.scratch.resize(row_bytes_);
    buf.filtered.resize(stride * (y1 - from));
    if (from > 0) unpremultiply_row(image_.pixel(0, from - 1), buf.above.data(), image_.width);
    for (uint32_t y = from; y < y1; ++y) {
      unpremultiply_row(image_.pixel(0, y), buf.row.data(), image_.width);
      filter_png_row(options_.filter, buf.above.data(), buf.row.data(), row_bytes_,
                     buf.filtered.data() + stride * (y - from), buf.scratch.data());
      buf.above.swap(buf.row);
    }
    const std::span<const uint8_t> all(buf.filtered);
    const std::span<const uint8_t> history = all.first(stride * (y0 - from));
    const std::span<const uint8_t> input = all.subspan(history.size());
    const bool last = k + 1 == piece_count();
    if (!deflate_piece(input, history, last, kPngDeflateLevel, buf.compressed)) return false;
    piece.adler = adler32_of(adler32_start(), input);
    piece.length = input.size();
    piece.idat.clear();
    std::vector<uint8_t> data;
    std::span<const uint8_t> body(buf.compressed);
    if (k == 0) {  // the stream's header travels in the first piece
      const auto head = zlib_header(kPngDeflateLevel);
      data.assign(head.begin(), head.end());
      data.insert(data.end(), body.begin(), body.end());
      body = data;
    }
    // A PNG chunk holds at most 2^31 − 1 bytes; a piece is far smaller, but stay safe.
    constexpr size_t kMaxChunk = size_t{1} << 30;
    for (size_t at = 0; at < body.size(); at += kMaxChunk) {
      put_chunk(piece.idat, "IDAT", body.subspan(at, std::min(kMaxChunk, body.size() - at)));
    }
    return true;
  }

 private:
  const Image& image_;
  const PngOptions& options_;
  uint32_t rows_;
  size_t row_bytes_;
  uint32_t history_rows_;
};

}  // namespace

uint32_t png_piece_rows(uint32_t width) {
  const size_t stride = size_t{width} * 4 + 1;
  return uint32_t(std::max<size_t>(1, kPieceBytes / stride));
}

ErrorText encode_png(const Image& image, const PngOptions& options,
                     const std::function<bool(std::span<const uint8_t>)>& sink) {
  if (!sink(file_head(image, options.pixels_per_metre))) return "write failed";
  const PieceEncoder encoder(image, options);
  const uint32_t count = encoder.piece_count();
  const unsigned threads = std::max(1u, options.threads);
  // A thread may run this many pieces ahead of the next one to leave, which bounds the memory.
  const uint32_t ahead = 2 * threads + 1;

  std::vector<Piece> pieces(count);
  std::vector<PieceBuffers> buffers(threads);
  std::mutex mutex;
  std::condition_variable moved_on;
  uint32_t next_out = 0;
  uint32_t adler = adler32_start();
  bool sink_failed = false, zlib_failed = false;

  parallel_for(count, threads, [&](size_t index, unsigned worker) {
    const uint32_t k = uint32_t(index);
    {
      std::unique_lock lock(mutex);
      moved_on.wait(lock, [&] { return k < next_out + ahead || sink_failed || zlib_failed; });
      if (sink_failed || zlib_failed) return;
    }
    Piece piece;
    const bool ok = encoder.encode(k, buffers[worker], piece);
    std::lock_guard lock(mutex);
    if (!ok) zlib_failed = true;
    pieces[k] = std::move(piece);
    pieces[k].ready = ok;
    // Whoever completes the next piece in file order sends it and every ready one after it.
    while (!sink_failed && !zlib_failed && next_out < count && pieces[next_out].ready) {
      Piece& p = pieces[next_out];
      adler = adler32_join(adler, p.adler, p.length);
      if (!sink(p.idat)) sink_failed = true;
      std::vector<uint8_t>().swap(p.idat);
      ++next_out;
    }
    moved_on.notify_all();
  });
  if (zlib_failed) return "無法建立 PNG 編碼器";
  if (sink_failed) return "write failed";

  std::vector<uint8_t> tail;
  const uint8_t check[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)};
  put_chunk(tail, "IDAT", check);
  put_chunk(tail, "IEND", {});
  if (!sink(tail)) return "write failed";
  return {};
}

}  // namespace lingban
