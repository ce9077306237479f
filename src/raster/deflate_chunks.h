// One zlib stream (RFC 1950) built from pieces compressed independently, so that the pieces can
// be compressed on different cores and joined in order. Each piece is raw DEFLATE primed with the
// last 32 KiB of the input before it (so the join compresses nearly as well as one pass); every
// piece but the last ends with a sync flush on a byte boundary, the last closes the stream. The
// stream is: zlib_header, the pieces in order, then the big-endian Adler-32 of all input, which is
// combined from the pieces' own checksums. The compressor is zlib at a fixed level, so the bytes
// depend only on the input, the piece boundaries and the level.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

struct z_stream_s;

namespace lingban {

// How much input before a piece primes its compressor: DEFLATE's window.
inline constexpr size_t kDeflateWindow = 32768;

// The two header bytes of a zlib stream compressed at `level` (0..9).
std::array<uint8_t, 2> zlib_header(int level);

// A raw DEFLATE compressor kept from piece to piece (one per thread): reset between pieces rather
// than rebuilt, with an output buffer that only grows, so that neither its state nor its output
// is allocated and cleared again for every piece.
class PieceDeflater {
 public:
  explicit PieceDeflater(int level);
  ~PieceDeflater();
  PieceDeflater(const PieceDeflater&) = delete;
  PieceDeflater& operator=(const PieceDeflater&) = delete;

  // As deflate_piece below; the piece is output() until the next call. False only when zlib
  // cannot allocate its state.
  [[nodiscard]] bool deflate(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last);
  std::span<const uint8_t> output() const { return {out_.get(), used_}; }

 private:
  int level_;
  std::unique_ptr<z_stream_s> z_;
  bool ready_ = false;  // z_ initialised
  std::unique_ptr<uint8_t[]> out_;
  size_t capacity_ = 0, used_ = 0;
};

// Compresses `input` at `level` as the next piece of a stream whose preceding input ends with
// `history` (at most the last kDeflateWindow bytes are used; empty for the first piece), replacing
// the contents of `out`. `last` closes the stream. False only when zlib cannot allocate its state.
[[nodiscard]] bool deflate_piece(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last,
                                 int level, std::vector<uint8_t>& out);

// Adler-32 of `bytes` (start with adler32_start()), and the checksum of two pieces joined from
// their checksums and the second one's length.
uint32_t adler32_start();
uint32_t adler32_of(uint32_t adler, std::span<const uint8_t> bytes);
uint32_t adler32_join(uint32_t first, uint32_t second, uint64_t second_length);

// The CRC-32 (as in PNG and gzip) of `bytes` continuing `crc` (start with 0).
uint32_t crc32_of(uint32_t crc, std::span<const uint8_t> bytes);

}  // namespace lingban
