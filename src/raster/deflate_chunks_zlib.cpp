// The piece compressor where ISA-L is not built: zlib, whose sync flush ends a piece on a byte
// boundary. Level 4 of zlib takes about two thirds of the time of level 6 on boards for files at
// most 1.5 % larger.
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "raster/deflate_chunks.h"

namespace lingban {

struct PieceDeflater::State {
  z_stream z{};
  bool ready = false;  // z initialised
};

const PieceCompressor& piece_compressor() {
  static const PieceCompressor zlib{"zlib", 0, 9, 4};
  return zlib;
}

std::array<uint8_t, 2> piece_stream_header() { return zlib_header(piece_compressor().level); }

PieceDeflater::PieceDeflater(Repeats repeats, int level)
    : repeats_(repeats),
      level_(std::clamp(level, piece_compressor().lowest_level, piece_compressor().highest_level)),
      state_(std::make_unique<State>()) {}

PieceDeflater::~PieceDeflater() {
  if (state_->ready) deflateEnd(&state_->z);
}

bool PieceDeflater::deflate(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last) {
  z_stream& z = state_->z;
  used_ = 0;
  if (state_->ready) {
    if (deflateReset(&z) != Z_OK) return false;
  } else {
    // Raw DEFLATE (negative window bits): the header and checksum are written once for the stream.
    // Runs: zlib's run-length strategy (repeats of the byte before only).
    const int strategy = repeats_ == Repeats::Runs ? Z_RLE : Z_DEFAULT_STRATEGY;
    if (deflateInit2(&z, level_, Z_DEFLATED, -15, 8, strategy) != Z_OK) return false;
    state_->ready = true;
  }
  if (!history.empty()) {
    const std::span<const uint8_t> dict = history.last(std::min(history.size(), kDeflateWindow));
    deflateSetDictionary(&z, dict.data(), uInt(dict.size()));
  }
  // deflateBound covers one deflate call; a sync flush adds at most its empty stored block.
  reserve(deflateBound(&z, uLong(input.size())) + 16);
  z.next_out = out_.get();
  z.avail_out = uInt(std::min<size_t>(capacity_, UINT_MAX));
  const uint8_t* next = input.data();
  size_t left = input.size();
  int status = Z_OK;
  // zlib counts in 32-bit units: feed at most 1 GiB per call.
  do {
    const size_t step = std::min<size_t>(left, size_t{1} << 30);
    z.next_in = const_cast<Bytef*>(next);
    z.avail_in = uInt(step);
    next += step;
    left -= step;
    const int flush = left > 0 ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
    status = ::deflate(&z, flush);
  } while (left > 0 && status == Z_OK);
  used_ = size_t(z.next_out - out_.get());
  return last ? status == Z_STREAM_END : status == Z_OK;
}

uint32_t adler32_of(uint32_t adler, std::span<const uint8_t> bytes) {
  return uint32_t(adler32_z(adler, bytes.data(), bytes.size()));
}

}  // namespace lingban
