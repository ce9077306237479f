// One zlib stream (RFC 1950) built from pieces compressed independently, so that the pieces can
// be compressed on different cores and joined in order. Each piece is raw DEFLATE primed with the
// last 32 KiB of the input before it (so the join compresses nearly as well as one pass); every
// piece but the last ends with a sync flush on a byte boundary, the last closes the stream. The
// stream is: piece_stream_header(), the pieces in order, then the big-endian Adler-32 of all
// input, which is combined from the pieces' own checksums. PNG image data and the PDF's image
// streams are both made this way.
//
// The piece compressor is chosen by the build (CMake option LINGBAN_PIECE_DEFLATE): Intel's ISA-L
// (igzip), or zlib where ISA-L is not built. It runs at one fixed level, so the bytes depend only
// on the input, the piece boundaries, the level and the compressor chosen, never on threads.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace lingban {

// How much input before a piece primes its compressor: DEFLATE's window.
inline constexpr size_t kDeflateWindow = 32768;

// The compressor behind the pieces: its name ("isa-l" or "zlib"), the range of levels it accepts
// (in its own scale: ISA-L 0..3, zlib 0..9) and the level every file is compressed at.
struct PieceCompressor {
  const char* name;
  int lowest_level, highest_level, level;
};
const PieceCompressor& piece_compressor();

// How far back a piece's compressor looks for repeats. Anywhere: the whole 32 KiB window, for
// filtered PNG rows. Runs: only the last two bytes, so that repeats are coded as runs; the grey
// samples of the raster PDF (long runs of paper and of ink) come out about 10 % smaller than
// zlib-6's so, against 12 % larger with the whole window.
enum class Repeats { Anywhere, Runs };

// The two header bytes of a zlib stream compressed at zlib `level` (0..9).
std::array<uint8_t, 2> zlib_header(int level);
// The header of a stream made of pieces at piece_compressor().level.
std::array<uint8_t, 2> piece_stream_header();

// A raw DEFLATE compressor kept from piece to piece (one per thread): reset between pieces rather
// than rebuilt, with an output buffer that only grows, so that neither its state nor its output
// is allocated and cleared again for every piece. `level` is in the compressor's own scale
// (piece_compressor()); out-of-range levels are clamped into it.
class PieceDeflater {
 public:
  explicit PieceDeflater(Repeats repeats = Repeats::Anywhere, int level = piece_compressor().level);
  ~PieceDeflater();
  PieceDeflater(const PieceDeflater&) = delete;
  PieceDeflater& operator=(const PieceDeflater&) = delete;

  // As deflate_piece below; the piece is output() until the next call. False only when the
  // compressor cannot allocate its state.
  [[nodiscard]] bool deflate(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last);
  std::span<const uint8_t> output() const { return {out_.get(), used_}; }

  struct State;  // the compressor's own, defined by the one the build chose

 private:
  // Makes room for `bytes` of output, keeping the `used_` bytes already written.
  void reserve(size_t bytes);

  Repeats repeats_;
  int level_;
  std::unique_ptr<State> state_;
  std::unique_ptr<uint8_t[]> out_;
  size_t capacity_ = 0, used_ = 0;
};

// Compresses `input` as the next piece of a stream whose preceding input ends with `history` (at
// most the last kDeflateWindow bytes are used; empty for the first piece), replacing the contents
// of `out`. `last` closes the stream. `repeats` and `level` as for PieceDeflater. False only when
// the compressor cannot allocate its state.
[[nodiscard]] bool deflate_piece(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last,
                                 std::vector<uint8_t>& out, Repeats repeats = Repeats::Anywhere,
                                 int level = piece_compressor().level);

// Input bytes per piece when a whole buffer is cut by stream_in_pieces: 512 KiB.
inline constexpr size_t kStreamPieceBytes = size_t{512} << 10;

// A whole buffer as one zlib stream: cut into pieces of kStreamPieceBytes (the last shorter),
// compressed side by side on `threads` threads (0 counts as 1), looking back as `repeats` says,
// and joined, header and checksum included. The deflaters and the pieces' buffers are kept from call to call (one object per
// caller thread). The bytes depend on the input alone. False only when the compressor cannot
// allocate its state; `out` is then unspecified.
class PieceStream {
 public:
  explicit PieceStream(Repeats repeats = Repeats::Anywhere);
  ~PieceStream();
  PieceStream(const PieceStream&) = delete;
  PieceStream& operator=(const PieceStream&) = delete;
  PieceStream(PieceStream&&) noexcept;
  PieceStream& operator=(PieceStream&&) noexcept;

  [[nodiscard]] bool compress(std::span<const uint8_t> input, unsigned threads, std::vector<uint8_t>& out);

 private:
  Repeats repeats_;
  std::vector<std::unique_ptr<PieceDeflater>> deflaters_;  // one per worker, made on first use
  std::vector<std::vector<uint8_t>> pieces_;               // compressed pieces, in order
};

// Adler-32 of `bytes` (start with adler32_start()), and the checksum of two pieces joined from
// their checksums and the second one's length.
uint32_t adler32_start();
uint32_t adler32_of(uint32_t adler, std::span<const uint8_t> bytes);
uint32_t adler32_join(uint32_t first, uint32_t second, uint64_t second_length);

// The CRC-32 (as in PNG and gzip) of `bytes` continuing `crc` (start with 0).
uint32_t crc32_of(uint32_t crc, std::span<const uint8_t> bytes);

}  // namespace lingban
