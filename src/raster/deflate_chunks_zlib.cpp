// zlib behind the pieces, in every build: its sync flush ends a piece on a byte boundary. Level 4
// is the paper sheets' method: on 150 dpi sheets it takes about 2.2 times the time of level 3
// (zlib's fastest, which skips lazy matching) for files 9 to 11 % smaller, and is the cheapest
// level within 10 % of zlib-6 on every sheet measured (level 3 reached +9.9 % on an A3 sheet).
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <new>

#include "raster/deflate_engines.h"

namespace lingban {

namespace {

class ZlibEngine final : public PieceDeflater::Engine {
 public:
  ZlibEngine(int level, Repeats repeats) : level_(level), repeats_(repeats) {}
  ~ZlibEngine() override {
    if (ready_) deflateEnd(&z_);
  }

  bool deflate(std::span<const uint8_t> input, std::span<const uint8_t> dictionary, bool last,
               PieceOutput& out) override {
    out.used = 0;
    if (ready_) {
      if (deflateReset(&z_) != Z_OK) return false;
    } else {
      // Raw DEFLATE (negative window bits): the header and checksum are written once for the
      // stream. Runs: zlib's run-length strategy (repeats of the byte before only).
      const int strategy = repeats_ == Repeats::Runs ? Z_RLE : Z_DEFAULT_STRATEGY;
      if (deflateInit2(&z_, level_, Z_DEFLATED, -15, 8, strategy) != Z_OK) return false;
      ready_ = true;
    }
    if (!dictionary.empty()) deflateSetDictionary(&z_, dictionary.data(), uInt(dictionary.size()));
    // deflateBound covers one deflate call; a sync flush adds at most its empty stored block.
    out.reserve(deflateBound(&z_, uLong(input.size())) + 16);
    z_.next_out = out.bytes.get();
    z_.avail_out = uInt(std::min<size_t>(out.capacity, UINT_MAX));
    const uint8_t* next = input.data();
    size_t left = input.size();
    int status = Z_OK;
    // zlib counts in 32-bit units: feed at most 1 GiB per call.
    do {
      const size_t step = std::min<size_t>(left, size_t{1} << 30);
      z_.next_in = const_cast<Bytef*>(next);
      z_.avail_in = uInt(step);
      next += step;
      left -= step;
      const int flush = left > 0 ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
      status = ::deflate(&z_, flush);
    } while (left > 0 && status == Z_OK);
    out.used = size_t(z_.next_out - out.bytes.get());
    return last ? status == Z_STREAM_END : status == Z_OK;
  }

 private:
  int level_;
  Repeats repeats_;
  z_stream z_{};
  bool ready_ = false;  // z_ initialised
};

}  // namespace

const PieceCompressor kZlibCompressor{"zlib", 0, 9};

std::unique_ptr<PieceDeflater::Engine> make_zlib_engine(int level, Repeats repeats) {
  return std::unique_ptr<PieceDeflater::Engine>(new (std::nothrow) ZlibEngine(level, repeats));
}

}  // namespace lingban
