// The build without ISA-L: no ISA-L compressor (piece_method then names zlib for everything), and
// zlib's Adler-32.
#include <zlib.h>

#include "raster/deflate_engines.h"

namespace lingban {

const PieceCompressor kIsalCompressor{"isa-l (not built)", 0, 3};

bool isal_built() { return false; }

std::unique_ptr<PieceDeflater::Engine> make_isal_engine(int, Repeats) { return nullptr; }

uint32_t adler32_of(uint32_t adler, std::span<const uint8_t> bytes) {
  return uint32_t(adler32_z(adler, bytes.data(), bytes.size()));
}

}  // namespace lingban
