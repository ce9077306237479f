// One zlib stream (RFC 1950) built from pieces compressed independently, so that the pieces can
// be compressed on different cores and joined in order. Each piece is raw DEFLATE primed with the
// last 32 KiB of the input before it (so the join compresses nearly as well as one pass); every
// piece but the last ends with a sync flush on a byte boundary, the last closes the stream. The
// stream is: piece_stream_header(), the pieces in order, then the big-endian Adler-32 of all
// input, which is combined from the pieces' own checksums. PNG image data and the PDF's image
// streams are both made this way.
//
// Two compressors make pieces: Intel's ISA-L (igzip), built into the Linux program
// (LINGBAN_PIECE_DEFLATE), and zlib, always built. Which one, at which level and with which
// look-back is a PieceMethod, chosen by what the stream holds (piece_method): ISA-L level 2 for
// screen boards and the PDF's grey pages, where it is several times faster than zlib for files
// smaller than zlib-6's; zlib level 4 for paper-sheet PNGs, whose anti-aliased ink ISA-L codes
// 12 to 16 % larger than zlib-6 at 150 dpi (zlib-4: -6 to +0.5 %). The bytes depend only on the
// input, the piece boundaries and the method, never on threads.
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

// How far back a piece's compressor looks for repeats. Anywhere: the whole 32 KiB window, for
// filtered PNG rows. Runs: only the last two bytes, so that repeats are coded as runs; the grey
// samples of the raster PDF (long runs of paper and of ink) come out about 10 % smaller than
// zlib-6's so, against 12 % larger with the whole window.
enum class Repeats { Anywhere, Runs };

// The compressors pieces can be made with.
enum class PieceEngine { Isal, Zlib };

// Whether ISA-L is in this build; without it a method naming it fails (PieceDeflater::deflate)
// and piece_method never names it.
bool isal_built();

// A compressor's name ("isa-l" or "zlib") and the levels it accepts, in its own scale (ISA-L
// 0..3, zlib 0..9).
struct PieceCompressor {
  const char* name;
  int lowest_level, highest_level;
};
const PieceCompressor& piece_compressor(PieceEngine engine);

// How the pieces of one stream are compressed: the compressor, its level (out-of-range levels
// are clamped into its scale) and the look-back.
struct PieceMethod {
  PieceEngine engine = PieceEngine::Zlib;
  int level = 4;
  Repeats repeats = Repeats::Anywhere;
};

// What a stream holds, which decides its method.
enum class PieceContent {
  ScreenBoard,  // a screen board's filtered rows (flat colours): ISA-L level 2, whole window
  PaperSheet,   // a paper sheet's filtered rows (black anti-aliased ink on white): zlib level 4
  GreyPage,     // a PDF page's grey samples: ISA-L level 2, runs only
};
// The method for `content`; zlib level 4 (runs only for grey pages) wherever ISA-L is not built.
PieceMethod piece_method(PieceContent content);

// The two header bytes of a zlib stream compressed at zlib `level` (0..9).
std::array<uint8_t, 2> zlib_header(int level);
// The header of a stream made of pieces by `method`: its level class (informative only).
std::array<uint8_t, 2> piece_stream_header(const PieceMethod& method);

// Bytes written by a compressor: a buffer that only grows, so that it is not allocated again
// for every piece; its first `used` bytes are the output.
struct PieceOutput {
  std::unique_ptr<uint8_t[]> bytes;
  size_t capacity = 0, used = 0;
  // Makes room for `total` bytes, keeping the `used` bytes already written. Left uninitialised:
  // the compressor writes before anything reads.
  void reserve(size_t total);
};

// A raw DEFLATE compressor kept from piece to piece (one per thread): reset between pieces rather
// than rebuilt, with an output buffer that only grows, so that neither its state nor its output
// is allocated and cleared again for every piece.
class PieceDeflater {
 public:
  explicit PieceDeflater(const PieceMethod& method);
  ~PieceDeflater();
  PieceDeflater(const PieceDeflater&) = delete;
  PieceDeflater& operator=(const PieceDeflater&) = delete;

  // As deflate_piece below; the piece is output() until the next call. False only when the
  // compressor cannot allocate its state or is not in this build.
  [[nodiscard]] bool deflate(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last);
  std::span<const uint8_t> output() const { return {out_.bytes.get(), out_.used}; }
  const PieceMethod& method() const { return method_; }

  class Engine;  // one compressor's state (deflate_engines.h)

 private:
  PieceMethod method_;
  std::unique_ptr<Engine> engine_;  // made on the first piece
  PieceOutput out_;
};

// Compresses `input` as the next piece of a stream whose preceding input ends with `history` (at
// most the last kDeflateWindow bytes are used; empty for the first piece) by `method`, replacing
// the contents of `out`. `last` closes the stream. Fails as PieceDeflater::deflate.
[[nodiscard]] bool deflate_piece(std::span<const uint8_t> input, std::span<const uint8_t> history, bool last,
                                 std::vector<uint8_t>& out, const PieceMethod& method);

// Input bytes per piece when PieceStream cuts a whole buffer: 512 KiB.
inline constexpr size_t kStreamPieceBytes = size_t{512} << 10;

// A whole buffer as one zlib stream: cut into pieces of kStreamPieceBytes (the last shorter),
// compressed side by side on `threads` threads (0 counts as 1) by the method, and joined, header
// and checksum included. The deflaters and the pieces' buffers are kept from call to call (one
// object per caller thread). The bytes depend on the input and the method alone. Fails as
// PieceDeflater::deflate; `out` is then unspecified.
class PieceStream {
 public:
  explicit PieceStream(const PieceMethod& method);
  ~PieceStream();
  PieceStream(const PieceStream&) = delete;
  PieceStream& operator=(const PieceStream&) = delete;
  PieceStream(PieceStream&&) noexcept;
  PieceStream& operator=(PieceStream&&) noexcept;

  [[nodiscard]] bool compress(std::span<const uint8_t> input, unsigned threads, std::vector<uint8_t>& out);

 private:
  PieceMethod method_;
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
