// The parts of the piece stream common to both compressors: the choice of method, headers,
// checksums, the cutting of a whole buffer into pieces. The compressors themselves are in
// deflate_chunks_zlib.cpp and deflate_chunks_isal.cpp (deflate_engines.h).
#include "raster/deflate_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/parallel_for.h"
#include "raster/deflate_engines.h"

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

namespace {

// Measured with bench/zlib6_alone --levels on one thread against zlib-6 in one pass on libpng's
// filtering (sizes of the compressed data):
// - A 3840 × 2160 screen board, rows filtered for runs: ISA-L level 1 −21.0 %, 2 −21.9 % (0.018 s
//   for its 33 MB), 3 −23.7 % but seven times slower; with libpng's filtering 2 was +8.6 %.
// - The A4 poster's grey pages, runs only: ISA-L 1 and 2 −9.2 %, 3 −8.0 %.
// - 150 dpi paper sheets (single, A4 and A3 poster; seeds 1, 7, 42, 99; disc, grid, filled):
//   ISA-L level 2 +9.0 to +16.1 %, and no row filter does better than none (the runs rule picks
//   it on almost every row; libpng's rule +17 to +18 %). zlib on unfiltered rows: level 3 +0.9 to
//   +9.9 % (0.022 s a single sheet), level 4 −6.0 to +0.5 % (0.048 s; ISA-L 0.004 s), level 6
//   −3.7 to −7.3 % (0.061 s). Level 4 is the cheapest with room below the 10 % limit; deflateTune
//   settings between 3 and 4 save at most 3 % of level 4's time.
constexpr int kIsalLevel = 2;
constexpr int kZlibLevel = 4;

}  // namespace

const PieceCompressor& piece_compressor(PieceEngine engine) {
  return engine == PieceEngine::Isal ? kIsalCompressor : kZlibCompressor;
}

PieceMethod piece_method(PieceContent content) {
  const Repeats repeats = content == PieceContent::GreyPage ? Repeats::Runs : Repeats::Anywhere;
  if (content == PieceContent::PaperSheet || !isal_built()) return {PieceEngine::Zlib, kZlibLevel, repeats};
  return {PieceEngine::Isal, kIsalLevel, repeats};
}

std::array<uint8_t, 2> piece_stream_header(const PieceMethod& method) {
  // ISA-L's levels are all fast ones: zlib's class "fastest" for 0 and 1, "fast" above.
  if (method.engine == PieceEngine::Isal) return zlib_header(method.level <= 1 ? 1 : 2);
  return zlib_header(std::clamp(method.level, 0, 9));
}

void PieceOutput::reserve(size_t total) {
  if (total <= capacity) return;
  std::unique_ptr<uint8_t[]> grown(new uint8_t[total]);
  if (used > 0) std::memcpy(grown.get(), bytes.get(), used);
  bytes = std::move(grown);
  capacity = total;
}

PieceDeflater::PieceDeflater(const PieceMethod& method) : method_(method) {
  const PieceCompressor& c = piece_compressor(method.engine);
  method_.level = std::clamp(method.level, c.lowest_level, c.highest_level);
}

PieceDeflater::~PieceDeflater() = default;

bool PieceDeflater::deflate(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last) {
  out_.used = 0;
  if (!engine_) {
    engine_ = method_.engine == PieceEngine::Isal ? make_isal_engine(method_.level, method_.repeats)
                                                  : make_zlib_engine(method_.level, method_.repeats);
    if (!engine_) return false;
  }
  return engine_->deflate(input, history.last(std::min(history.size(), kDeflateWindow)), last, out_);
}

bool deflate_piece(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last,
                   std::vector<uint8_t>& out, const PieceMethod& method) {
  PieceDeflater deflater(method);
  if (!deflater.deflate(input, history, last)) return false;
  out.assign(deflater.output().begin(), deflater.output().end());
  return true;
}

PieceStream::PieceStream(const PieceMethod& method) : method_(method) {}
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
    if (!d) d = std::make_unique<PieceDeflater>(method_);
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
  const auto head = piece_stream_header(method_);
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
