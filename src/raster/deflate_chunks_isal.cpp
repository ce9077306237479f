// ISA-L (igzip) behind the pieces, where CMake finds it. Its stateful isal_deflate takes a
// dictionary (the 32 KiB before the piece) and ends a piece with a sync flush on a byte boundary,
// several times faster than zlib (piece_method in deflate_chunks.cpp says where it is used).
#include <isa-l/igzip_lib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>

#include "raster/deflate_engines.h"

namespace lingban {

namespace {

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

class IsalEngine final : public PieceDeflater::Engine {
 public:
  IsalEngine(int level, Repeats repeats) : level_(level), repeats_(repeats) {}
  bool deflate(std::span<const uint8_t> input, std::span<const uint8_t> dictionary, bool last,
               PieceOutput& out) override;

 private:
  int level_;
  Repeats repeats_;
  isal_zstream z_{};
  std::unique_ptr<uint8_t[]> level_buffer_;
};

bool IsalEngine::deflate(std::span<const uint8_t> input, std::span<const uint8_t> dictionary, bool last,
                         PieceOutput& out) {
  out.used = 0;
  const uint32_t level_bytes = level_buffer_size(level_);
  if (level_bytes > 0 && !level_buffer_) {
    level_buffer_.reset(new (std::nothrow) uint8_t[level_bytes]);
    if (!level_buffer_) return false;
  }
  isal_zstream& z = z_;
  isal_deflate_init(&z);
  z.level = uint32_t(level_);
  z.level_buf = level_buffer_.get();
  z.level_buf_size = level_bytes;
  z.gzip_flag = IGZIP_DEFLATE;  // raw: the header and checksum are written once for the stream
  // The whole 32 KiB window, or two bytes (ISA-L's smallest): runs of a byte or of a pair.
  z.hist_bits = repeats_ == Repeats::Runs ? 1 : 0;
  if (!dictionary.empty() &&
      isal_deflate_set_dict(&z, const_cast<uint8_t*>(dictionary.data()), uint32_t(dictionary.size())) != COMP_OK) {
    return false;
  }
  // Room for the input stored as it is, which the compressed piece almost never exceeds; more is
  // made below if it does.
  out.reserve(input.size() + input.size() / 64 + 1024);
  const uint8_t* next = input.data();
  size_t left = input.size();
  int idle_calls = 0;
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
      z.next_out = out.bytes.get() + out.used;
      z.avail_out = uint32_t(std::min<size_t>(out.capacity - out.used, UINT32_MAX));
      const uint32_t room = z.avail_out, input_before = z.avail_in;
      if (isal_deflate(&z) != COMP_OK) return false;
      out.used += room - z.avail_out;
      // Everything is in (and flushed) once the call returns with room to spare; a full output
      // buffer may hold back more.
      const bool done = last && final_part ? z.internal_state.state == ZSTATE_END : z.avail_in == 0 && z.avail_out > 0;
      if (done) break;
      // Calls that take nothing and write nothing with room to spare (a state change may be all a
      // call does, but not many in a row) would be made forever: the piece fails instead.
      if (z.avail_out == room && z.avail_in == input_before && room > 0) {
        if (++idle_calls > 16) return false;
      } else {
        idle_calls = 0;
      }
      if (z.avail_out == 0) out.reserve(out.capacity + out.capacity / 2 + 1024);
    }
    if (final_part) return true;
  }
}

}  // namespace

const PieceCompressor kIsalCompressor{"isa-l", ISAL_DEF_MIN_LEVEL, ISAL_DEF_MAX_LEVEL};

bool isal_built() { return true; }

std::unique_ptr<PieceDeflater::Engine> make_isal_engine(int level, Repeats repeats) {
  return std::unique_ptr<PieceDeflater::Engine>(new (std::nothrow) IsalEngine(level, repeats));
}

// ISA-L's own Adler-32, several times faster than zlib's.
uint32_t adler32_of(uint32_t adler, std::span<const uint8_t> bytes) {
  return isal_adler32(adler, bytes.data(), bytes.size());
}

}  // namespace lingban
