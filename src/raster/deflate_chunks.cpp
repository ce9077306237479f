// The parts of the piece stream common to both compressors: headers, checksums, the cutting of a
// whole buffer into pieces. The compressors themselves are in deflate_chunks_isal.cpp and
// deflate_chunks_zlib.cpp, of which the build compiles one.
#include "raster/deflate_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/parallel_for.h"

namespace lingban {

std::array<uint8_t, 2> zlib_header(int level) {
  // CMF: DEFLATE with a 32 KiB window; FLG: the level class (informative only) and the check bits
  // that make CMF × 256 + FLG a multiple of 31.
  const uint8_t cmf = 0x78;
  const unsigned level_class = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  unsigned flg = level_class << 6;
  flg += 31 - (cmf * 256u + flg) % 31;
  return {cmf, uint8_t(flg)};
}

void PieceDeflater::reserve(size_t bytes) {
  if (bytes <= capacity_) return;
  // Left uninitialised: the compressor writes before anything reads.
  std::unique_ptr<uint8_t[]> grown(new uint8_t[bytes]);
  if (used_ > 0) std::memcpy(grown.get(), out_.get(), used_);
  out_ = std::move(grown);
  capacity_ = bytes;
}

bool deflate_piece(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last,
                   std::vector<uint8_t>& out, Repeats repeats, int level) {
  PieceDeflater deflater(repeats, level);
  if (!deflater.deflate(input, history, last)) return false;
  out.assign(deflater.output().begin(), deflater.output().end());
  return true;
}

PieceStream::PieceStream(Repeats repeats) : repeats_(repeats) {}
PieceStream::~PieceStream() = default;
PieceStream::PieceStream(PieceStream&&) noexcept = default;
PieceStream& PieceStream::operator=(PieceStream&&) noexcept = default;

bool PieceStream::compress(std::span<const uint8_t> input, unsigned threads, std::vector<uint8_t>& out) {
  threads = std::max(1u, threads);
  const size_t count = std::max<size_t>(1, (input.size() + kStreamPieceBytes - 1) / kStreamPieceBytes);
  if (deflaters_.size() < threads) deflaters_.resize(threads);
  if (pieces_.size() < count) pieces_.resize(count);
  std::vector<uint32_t> adlers(count);
  std::atomic<bool> ok = true;
  parallel_for(count, threads, [&](size_t k, unsigned worker) {
    std::unique_ptr<PieceDeflater>& d = deflaters_[worker];
    if (!d) d = std::make_unique<PieceDeflater>(repeats_);
    const size_t at = k * kStreamPieceBytes;
    const std::span<const uint8_t> piece = input.subspan(at, std::min(kStreamPieceBytes, input.size() - at));
    if (!d->deflate(piece, input.first(at), k + 1 == count)) {
      ok = false;
      return;
    }
    pieces_[k].assign(d->output().begin(), d->output().end());
    adlers[k] = adler32_of(adler32_start(), piece);
  });
  if (!ok) return false;
  size_t total = 2 + 4;
  for (size_t k = 0; k < count; ++k) total += pieces_[k].size();
  out.clear();
  out.reserve(total);
  const auto head = piece_stream_header();
  out.insert(out.end(), head.begin(), head.end());
  uint32_t adler = adler32_start();
  for (size_t k = 0; k < count; ++k) {
    out.insert(out.end(), pieces_[k].begin(), pieces_[k].end());
    const size_t length = std::min(kStreamPieceBytes, input.size() - k * kStreamPieceBytes);
    adler = adler32_join(adler, adlers[k], length);
  }
  for (int shift : {24, 16, 8, 0}) out.push_back(uint8_t(adler >> shift));
  return true;
}

uint32_t adler32_start() { return 1; }

uint32_t adler32_join(uint32_t first, uint32_t second, uint64_t second_length) {
  return uint32_t(adler32_combine64(first, second, z_off64_t(second_length)));
}

uint32_t crc32_of(uint32_t crc, std::span<const uint8_t> bytes) {
  return uint32_t(crc32_z(crc, bytes.data(), bytes.size()));
}

}  // namespace lingban
