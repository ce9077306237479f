#include "raster/deflate_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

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

PieceDeflater::PieceDeflater(int level) : level_(level), z_(std::make_unique<z_stream>()) {}

PieceDeflater::~PieceDeflater() {
  if (ready_) deflateEnd(z_.get());
}

bool PieceDeflater::deflate(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last) {
  z_stream& z = *z_;
  used_ = 0;
  if (ready_) {
    if (deflateReset(&z) != Z_OK) return false;
  } else {
    // Raw DEFLATE (negative window bits): the header and checksum are written once for the stream.
    if (deflateInit2(&z, level_, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return false;
    ready_ = true;
  }
  if (!history.empty()) {
    const std::span<const uint8_t> dict = history.last(std::min(history.size(), kDeflateWindow));
    deflateSetDictionary(&z, dict.data(), uInt(dict.size()));
  }
  // deflateBound covers one deflate call; a sync flush adds at most its empty stored block.
  const size_t bound = deflateBound(&z, uLong(input.size())) + 16;
  if (bound > capacity_) {
    out_.reset(new uint8_t[bound]);  // left uninitialised: zlib writes before anything reads
    capacity_ = bound;
  }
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

bool deflate_piece(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last, int level,
                   std::vector<uint8_t>& out) {
  PieceDeflater deflater(level);
  if (!deflater.deflate(input, history, last)) return false;
  out.assign(deflater.output().begin(), deflater.output().end());
  return true;
}

uint32_t adler32_start() { return uint32_t(adler32(0, nullptr, 0)); }

uint32_t adler32_of(uint32_t adler, std::span<const uint8_t> bytes) {
  return uint32_t(adler32_z(adler, bytes.data(), bytes.size()));
}

uint32_t adler32_join(uint32_t first, uint32_t second, uint64_t second_length) {
  return uint32_t(adler32_combine64(first, second, z_off64_t(second_length)));
}

uint32_t crc32_of(uint32_t crc, std::span<const uint8_t> bytes) {
  return uint32_t(crc32_z(crc, bytes.data(), bytes.size()));
}

}  // namespace lingban
