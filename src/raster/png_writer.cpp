#include "raster/png_writer.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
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

std::vector<uint8_t> file_head(uint32_t width, uint32_t height, uint32_t pixels_per_metre) {
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> out(signature, signature + 8);
  std::vector<uint8_t> ihdr;
  put_u32(ihdr, width);
  put_u32(ihdr, height);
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
  std::vector<uint8_t> above, row, scratch, filtered;
  std::unique_ptr<PieceDeflater> deflater;  // made for the first piece
};

// Rows [first, end) of the picture, premultiplied RGBA, `stride` bytes apart.
struct RowWindow {
  const uint8_t* data = nullptr;
  uint32_t first = 0, end = 0;
  size_t stride = 0;
  const uint8_t* row(uint32_t y) const { return data + size_t(y - first) * stride; }
};

// The cutting of a picture into pieces and the encoding of one piece.
class PieceEncoder {
 public:
  PieceEncoder(uint32_t width, uint32_t height, const PngOptions& options)
      : width_(width), height_(height), options_(options), rows_(png_piece_rows(width)), row_bytes_(size_t{width} * 4),
        history_rows_(uint32_t((kDeflateWindow + row_bytes_) / (row_bytes_ + 1))) {}

  uint32_t piece_count() const { return (height_ + rows_ - 1) / rows_; }
  uint32_t piece_start(uint32_t k) const { return k * rows_; }
  uint32_t piece_end(uint32_t k) const { return std::min(height_, (k + 1) * rows_); }
  // The first row piece k reads: the rows just above it are filtered again to prime the
  // compressor with them, and one more is the row above those.
  uint32_t first_row_read(uint32_t k) const { return piece_start(k) - std::min(piece_start(k), history_rows_ + 1); }

  // Filters and compresses piece k (its rows and those it reads must be in `rows`) into `piece`.
  // False when the compressor cannot allocate its state.
  bool encode(uint32_t k, const RowWindow& rows, PieceBuffers& buf, Piece& piece) const {
    const uint32_t y0 = piece_start(k), y1 = piece_end(k);
    const uint32_t from = y0 - std::min(y0, history_rows_);
    const size_t stride = row_bytes_ + 1;
    buf.above.assign(row_bytes_, 0);
    buf.row.resize(row_bytes_);
    buf.scratch.resize(row_bytes_);
    buf.filtered.resize(stride * (y1 - from));
    if (from > 0) unpremultiply_row(rows.row(from - 1), buf.above.data(), width_);
    for (uint32_t y = from; y < y1; ++y) {
      unpremultiply_row(rows.row(y), buf.row.data(), width_);
      filter_png_row(options_.filter, buf.above.data(), buf.row.data(), row_bytes_,
                     buf.filtered.data() + stride * (y - from), buf.scratch.data());
      buf.above.swap(buf.row);
    }
    const std::span<const uint8_t> all(buf.filtered);
    const std::span<const uint8_t> history = all.first(stride * (y0 - from));
    const std::span<const uint8_t> input = all.subspan(history.size());
    const bool last = k + 1 == piece_count();
    if (!buf.deflater) buf.deflater = std::make_unique<PieceDeflater>(options_.method);
    if (!buf.deflater->deflate(input, history, last)) return false;
    piece.adler = adler32_of(adler32_start(), input);
    piece.length = input.size();
    piece.idat.clear();
    std::vector<uint8_t> data;
    std::span<const uint8_t> body = buf.deflater->output();
    if (k == 0) {  // the stream's header travels in the first piece
      const auto head = piece_stream_header(options_.method);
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
  uint32_t width_, height_;
  const PngOptions& options_;
  uint32_t rows_;
  size_t row_bytes_;
  uint32_t history_rows_;
};

// Encodes pieces on the threads of the options and hands them to the sink in file order, the
// Adler-32 of the stream growing as they leave.
class OrderedPieces {
 public:
  OrderedPieces(const PieceEncoder& encoder, const PngOptions& options, const PngSink& sink)
      : encoder_(encoder), sink_(sink), threads_(std::max(1u, options.threads)), pieces_(encoder.piece_count()),
        buffers_(threads_) {}

  // Encodes and sends pieces [k0, k1), whose rows `rows` holds. False after any failure.
  bool run(uint32_t k0, uint32_t k1, const RowWindow& rows) {
    // A thread may run this many pieces ahead of the next one to leave, which bounds the memory.
    const uint32_t ahead = 2 * threads_ + 1;
    parallel_for(k1 - k0, threads_, [&](size_t index, unsigned worker) {
      const uint32_t k = k0 + uint32_t(index);
      {
        std::unique_lock lock(mutex_);
        moved_on_.wait(lock, [&] { return k < next_out_ + ahead || failed(); });
        if (failed()) return;
      }
      Piece piece;
      const bool ok = encoder_.encode(k, rows, buffers_[worker], piece);
      std::lock_guard lock(mutex_);
      if (!ok) deflate_failed_ = true;
      pieces_[k] = std::move(piece);
      pieces_[k].ready = ok;
      // Whoever completes the next piece in file order sends it and every ready one after it.
      while (!failed() && next_out_ < pieces_.size() && pieces_[next_out_].ready) {
        Piece& p = pieces_[next_out_];
        adler_ = adler32_join(adler_, p.adler, p.length);
        if (!sink_(p.idat)) sink_failed_ = true;
        std::vector<uint8_t>().swap(p.idat);
        ++next_out_;
      }
      moved_on_.notify_all();
    });
    return !failed();
  }

  // The failure so far, empty while none.
  ErrorText error() const {
    if (deflate_failed_) return "無法建立 PNG 編碼器";
    if (sink_failed_) return "write failed";
    return {};
  }
  uint32_t adler() const { return adler_; }

 private:
  bool failed() const { return sink_failed_ || deflate_failed_; }

  const PieceEncoder& encoder_;
  const PngSink& sink_;
  unsigned threads_;
  std::vector<Piece> pieces_;
  std::vector<PieceBuffers> buffers_;
  std::mutex mutex_;
  std::condition_variable moved_on_;
  uint32_t next_out_ = 0;
  uint32_t adler_ = adler32_start();
  bool sink_failed_ = false, deflate_failed_ = false;
};

ErrorText finish_file(uint32_t adler, const PngSink& sink) {
  std::vector<uint8_t> tail;
  const uint8_t check[4] = {uint8_t(adler >> 24), uint8_t(adler >> 16), uint8_t(adler >> 8), uint8_t(adler)};
  put_chunk(tail, "IDAT", check);
  put_chunk(tail, "IEND", {});
  if (!sink(tail)) return "write failed";
  return {};
}

}  // namespace

PngOptions png_options(PngKind kind) {
  PngOptions options;
  if (kind == PngKind::PaperSheet) {
    options.filter = 0;
    options.method = piece_method(PieceContent::PaperSheet);
  }
  return options;
}

uint32_t png_piece_rows(uint32_t width) {
  const size_t stride = size_t{width} * 4 + 1;
  return uint32_t(std::max<size_t>(1, kPieceBytes / stride));
}

ErrorText encode_png(const Image& image, const PngOptions& options, const PngSink& sink) {
  if (!sink(file_head(image.width, image.height, options.pixels_per_metre))) return "write failed";
  const PieceEncoder encoder(image.width, image.height, options);
  OrderedPieces pieces(encoder, options, sink);
  const RowWindow rows{image.pixels.data(), 0, image.height, image.row_bytes()};
  if (!pieces.run(0, encoder.piece_count(), rows)) return pieces.error();
  return finish_file(pieces.adler(), sink);
}

ErrorText encode_png_strips(uint32_t width, uint32_t height, uint32_t strip_rows, const PngOptions& options,
                            const PngStripSource& fill, const PngSink& sink) {
  if (!sink(file_head(width, height, options.pixels_per_metre))) return "write failed";
  const PieceEncoder encoder(width, height, options);
  OrderedPieces pieces(encoder, options, sink);
  strip_rows = std::max(1u, strip_rows);
  const size_t stride = size_t{width} * 4;
  // The window holds the rows still needed (those the next piece reads) and then the next strip:
  // at most a piece and the rows above it besides the strip. Left uninitialised: every row is
  // drawn before it is read.
  const size_t capacity = size_t{strip_rows} + png_piece_rows(width) + kDeflateWindow / stride + 2;
  const std::unique_ptr<uint8_t[]> window(new uint8_t[stride * std::min<size_t>(capacity, height)]);
  uint32_t first = 0, end = 0, next_piece = 0;
  while (end < height) {
    const uint32_t strip_end = std::min(height, end + strip_rows);
    fill(end, strip_end, window.get() + stride * (end - first));
    end = strip_end;
    uint32_t done = next_piece;
    while (done < encoder.piece_count() && encoder.piece_end(done) <= end) ++done;
    if (!pieces.run(next_piece, done, RowWindow{window.get(), first, end, stride})) return pieces.error();
    next_piece = done;
    const uint32_t keep_from = next_piece < encoder.piece_count() ? encoder.first_row_read(next_piece) : end;
    std::memmove(window.get(), window.get() + stride * (keep_from - first), stride * (end - keep_from));
    first = keep_from;
  }
  return finish_file(pieces.adler(), sink);
}

}  // namespace lingban
