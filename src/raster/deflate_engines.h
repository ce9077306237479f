// The compressors behind PieceDeflater (deflate_chunks.h), for deflate_chunks*.cpp only: zlib in
// deflate_chunks_zlib.cpp, always built; ISA-L in deflate_chunks_isal.cpp, or, where CMake does
// not find it, deflate_chunks_no_isal.cpp, which has none.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "raster/deflate_chunks.h"

namespace lingban {

// One compressor's state, kept from piece to piece.
class PieceDeflater::Engine {
 public:
  virtual ~Engine() = default;
  // Compresses `input` as a raw DEFLATE piece primed with `dictionary` (at most kDeflateWindow
  // bytes, empty for the first piece) into `out` from its start, ending with a sync flush, or
  // closing the stream when `last`. False when the compressor cannot allocate its state.
  virtual bool deflate(std::span<const uint8_t> input, std::span<const uint8_t> dictionary, bool last,
                       PieceOutput& out) = 0;
};

// The state of each compressor at `level` (already within its scale) looking back as `repeats`
// says; ISA-L's is null where it is not built, and either is null when it cannot be allocated.
std::unique_ptr<PieceDeflater::Engine> make_zlib_engine(int level, Repeats repeats);
std::unique_ptr<PieceDeflater::Engine> make_isal_engine(int level, Repeats repeats);

extern const PieceCompressor kZlibCompressor;
extern const PieceCompressor kIsalCompressor;

}  // namespace lingban
