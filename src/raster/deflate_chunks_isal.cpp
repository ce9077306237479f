// The piece compressor of the build: Intel's ISA-L (igzip). Its stateful isal_deflate takes a
// dictionary (the 32 KiB before the piece) and ends a piece with a sync flush on a byte boundary,
// several times faster than zlib for files a few per cent larger (see kIsalLevel).
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "raster/deflate_chunks.h"

namespace lingban {

namespace {

// Measured with bench/zlib6_alone --levels on one thread against zlib-6 in one pass on libpng's
// filtering. A 3840 × 2160 screen board, rows filtered for runs: level 1 −21.0 %, 2 −21.9 %
// (0.018 s for its 33 MB), 3 −23.7 % but seven times slower; with libpng's filtering 2 was
// +8.6 %. A 150 dpi poster sheet: 1 +13.5 %, 2 +12.2 %, 3 +13.8 %. The A4 poster's grey pages,
// runs only: 1 and 2 −9.2 %, 3 −8.0 %.
constexpr int kIsalLevel = 2;

// The level's working memory: ISA-L's default size for it (its hash tables and the buffer of
// matches from which it writes one DEFLATE block at a time).
uint32_t level_buffer_size(int level) {
  switch (level) {
    case 0:
      return ISAL_DEF_LVL0_DEFAULT;
    case 1:
      return ISAL_DEF_LVL1_DEFAULT;
    case 2:
      return ISAL_DEF_LVL2_DEFAULT;
    default:
      return ISAL_DEF_LVL3_DEFAULT;
  }
}

}  // namespace

struct PieceDeflater::State {
  isal_zstream z{};
  std::unique_ptr<uint8_t[]> level_buffer;
};

const PieceCompressor& piece_compressor() {
  static const PieceCompressor isal{"isa-l", ISAL_DEF_MIN_LEVEL, ISAL_DEF_MAX_LEVEL, kIsalLevel};
  return isal;
}

// ISA-L's levels are all fast ones: zlib's class "fastest" for 0 and 1, "fast" above.
std::array<uint8_t, 2> piece_stream_header() { return zlib_header(piece_compressor().level <= 1 ? 1 : 2); }

PieceDeflater::PieceDeflater(Repeats repeats, int level)
    : repeats_(repeats),
      level_(std::clamp(level, piece_compressor().lowest_level, piece_compressor().highest_level)),
      state_(std::make_unique<State>()) {}

PieceDeflater::~PieceDeflater() = default;

bool PieceDeflater::deflate(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last) {
  State& s = *state_;
  used_ = 0;
  const uint32_t level_bytes = level_buffer_size(level_);
  if (level_bytes > 0 && !s.level_buffer) {
    s.level_buffer.reset(new (std::nothrow) uint8_t[level_bytes]);
    if (!s.level_buffer) return false;
  }
  isal_zstream& z = s.z;
  isal_deflate_init(&z);
  z.level = uint32_t(level_);
  z.level_buf = s.level_buffer.get();
  z.level_buf_size = level_bytes;
  z.gzip_flag = IGZIP_DEFLATE;  // raw: the header and checksum are written once for the stream
  // The whole 32 KiB window, or two bytes (ISA-L's smallest): runs of a byte or of a pair.
  z.hist_bits = repeats_ == Repeats::Runs ? 1 : 0;
  if (!history.empty()) {
    const std::span<const uint8_t> dict = history.last(std::min(history.size(), kDeflateWindow));
    if (isal_deflate_set_dict(&z, const_cast<uint8_t*>(dict.data()), uint32_t(dict.size())) != COMP_OK) return false;
  }
  // Room for the input stored as it is, which the compressed piece almost never exceeds; more is
  // made below if it does.
  reserve(input.size() + input.size() / 64 + 1024);
  const uint8_t* next = input.data();
  size_t left = input.size();
  // isal_deflate counts in 32-bit units: feed at most 1 GiB per call; only the last part of the
  // piece asks for the flush (or the end of the stream).
  for (;;) {
    const size_t step = std::min<size_t>(left, size_t{1} << 30);
    z.next_in = const_cast<uint8_t*>(next);
    z.avail_in = uint32_t(step);
    next += step;
    left -= step;
    const bool final_part = left == 0;
    z.end_of_stream = final_part && last ? 1 : 0;
    z.flush = final_part && !last ? SYNC_FLUSH : NO_FLUSH;
    for (;;) {
      z.next_out = out_.get() + used_;
      z.avail_out = uint32_t(std::min<size_t>(capacity_ - used_, UINT32_MAX));
      const uint32_t room = z.avail_out;
      if (isal_deflate(&z) != COMP_OK) return false;
      used_ += room - z.avail_out;
      // Everything is in (and flushed) once the call returns with room to spare; a full output
      // buffer may hold back more.
      const bool done = last && final_part ? z.internal_state.state == ZSTATE_END : z.avail_in == 0 && z.avail_out > 0;
      if (done) break;
      if (z.avail_out == 0) reserve(capacity_ + capacity_ / 2 + 1024);
    }
    if (final_part) return true;
  }
}

uint32_t adler32_of(uint32_t adler, std::span<const uint8_t> bytes) {
  return isal_adler32(adler, bytes.data(), bytes.size());
}

}  // namespace lingban
