// The multi-core PNG encoder: files that libpng, zlib and our reader accept for sizes around the
// piece boundaries and for every row filter, the same bytes on any thread count, and the pHYs
// chunk of the paper sheets.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "raster/deflate_chunks.h"
#include "raster/png_filter.h"
#include "raster/png_io.h"
#include "raster/png_writer.h"
#include "test_support.h"

namespace lingban {
namespace {

using test::TempDir;

// A premultiplied image with smooth areas, noise and transparent pixels, so that every filter
// wins somewhere and the alpha conversion is exercised.
Image test_image(uint32_t w, uint32_t h) {
  Image im;
  im.width = w;
  im.height = h;
  im.pixels.resize(size_t{w} * h * 4);
  // A xorshift state must start nonzero, since shifts and xors keep zero at zero. The fixed start
  // gives the same noise on each call, so two images of one size are equal.
  uint32_t state = 2463534242u;
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = im.pixels.data() + (size_t{y} * w + x) * 4;
      state ^= state << 13, state ^= state >> 17, state ^= state << 5;
      // The zero test comes first: at (0, 0) both conditions hold and alpha is 0. At (5, 0) only
      // the second holds, giving 128.
      const uint8_t a = (x + y) % 7 == 0 ? 0 : (x % 5 == 0 ? 128 : 255);
      // The casts wrap modulo 256, which puts jumps into the red and green ramps. Blue changes by
      // 8×8 blocks between noise and a flat 200.
      const uint8_t base[3] = {uint8_t(x * 3 + y), uint8_t(y * 5), uint8_t((x / 8 + y / 8) % 2 ? state >> 24 : 200)};
      // Integer division rounds down and keeps each colour at or below alpha, as premultiplied
      // pixels require. Red at (5, 0) is 15, stored as 15 * 128 / 255 = 7.
      for (int k = 0; k < 3; ++k) p[k] = uint8_t(base[k] * a / 255);
      p[3] = a;
    }
  }
  return im;
}

// What the file should hold: the straight-alpha pixels.
std::vector<uint8_t> straight(const Image& im) {
  std::vector<uint8_t> out(im.pixels.size());
  // Expected values are worked back from the stored pixels, not from the colours before
  // premultiplying, because that step loses bits: 7 at alpha 128 stands for about 14, no longer
  // 15.
  for (uint32_t y = 0; y < im.height; ++y) unpremultiply_row(im.pixel(0, y), out.data() + size_t{y} * im.row_bytes(), im.width);
  return out;
}

std::vector<uint8_t> encode(const Image& im, const PngOptions& options) {
  std::vector<uint8_t> file;
  // The sink appends in call order, so the vector holds the file as it would be written; returning
  // true tells the encoder to go on.
  const ErrorText err = encode_png(im, options, [&](std::span<const uint8_t> b) {
    file.insert(file.end(), b.begin(), b.end());
    return true;
  });
  EXPECT_EQ(err, "");
  return file;
}

// Each byte is widened to unsigned before its shift; as a promoted int, a first byte of 0x80 or
// more would be shifted into the sign bit.
uint32_t be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

struct PngChunk {
  std::string type;
  std::vector<uint8_t> data;
};

// The chunks of a PNG file, checking the signature and every CRC on the way.
std::vector<PngChunk> chunks_of(const std::vector<uint8_t>& file) {
  std::vector<PngChunk> out;
  static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(file.size() >= 8 && std::memcmp(file.data(), signature, 8) == 0);
  // Twelve bytes are the fixed part of a chunk: length, type and CRC, four each. A chunk without
  // data still has them, so a shorter remainder ends the walk.
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t len = be32(&file[at]);
    // The length comes from the file, so it is checked before the CRC and the copy below read that
    // many bytes.
    if (at + 12 + len > file.size()) {
      ADD_FAILURE() << "chunk runs past the end";
      break;
    }
    // A PNG chunk's CRC covers the four type bytes and the data but not the length field, hence
    // the start at +4 and the count 4 + len.
    const uint32_t crc = uint32_t(crc32(0, &file[at + 4], 4 + len));
    EXPECT_EQ(crc, be32(&file[at + 8 + len])) << "CRC of chunk at " << at;
    out.push_back({std::string(reinterpret_cast<const char*>(&file[at + 4]), 4),
                   std::vector<uint8_t>(file.begin() + long(at + 8), file.begin() + long(at + 8 + len))});
    at += 12 + len;
  }
  return out;
}

// ---- Round trips ------------------------------------------------------------------------------

TEST(PngWriter, RoundTripsAroundPieceBoundariesWithEveryFilter) {
  struct Size {
    uint32_t w, h;
  };
  const uint32_t w = 300;
  const Size sizes[] = {
      {1, 1}, {w, 1}, {w, png_piece_rows(w)}, {w, png_piece_rows(w) + 1}, {8192, png_piece_rows(8192) + 1},
  };
  for (const Size& s : sizes) {
    const Image im = test_image(s.w, s.h);
    const std::vector<uint8_t> want = straight(im);
    // Every filter with the screen boards' compressor, and the paper sheets' own options.
    struct Variant {
      int filter;
      PngKind kind;
    };
    const Variant variants[] = {{kPngRunsFilter, PngKind::Screen}, {kPngAdaptiveFilter, PngKind::Screen},
                                {0, PngKind::Screen},              {1, PngKind::Screen},
                                {2, PngKind::Screen},              {3, PngKind::Screen},
                                {4, PngKind::Screen},              {png_options(PngKind::PaperSheet).filter, PngKind::PaperSheet}};
    for (const auto [filter, kind] : variants) {
      PngOptions options = png_options(kind);
      options.filter = filter;
      options.threads = 2;
      const std::vector<uint8_t> file = encode(im, options);
      const std::string what = std::to_string(s.w) + "×" + std::to_string(s.h) + " filter " + std::to_string(filter) +
                               (kind == PngKind::PaperSheet ? " paper sheet" : " screen");

      // libpng, which checks the CRCs and the zlib stream's checksum.
      png_image img{};
      img.version = PNG_IMAGE_VERSION;
      ASSERT_TRUE(png_image_begin_read_from_memory(&img, file.data(), file.size())) << what << ": " << img.message;
      img.format = PNG_FORMAT_RGBA;
      std::vector<uint8_t> back(PNG_IMAGE_SIZE(img));
      ASSERT_TRUE(png_image_finish_read(&img, nullptr, back.data(), 0, nullptr)) << what << ": " << img.message;
      EXPECT_EQ(img.width, s.w) << what;
      EXPECT_EQ(img.height, s.h) << what;
      EXPECT_TRUE(back == want) << what;

      // zlib on the joined IDAT data: one stream, the right length, a valid Adler-32; each
      // row starts with the filter asked for.
      std::vector<uint8_t> stream;
      for (const PngChunk& c : chunks_of(file)) {
        if (c.type == "IDAT") stream.insert(stream.end(), c.data.begin(), c.data.end());
      }
      const size_t stride = size_t{s.w} * 4 + 1;
      std::vector<uint8_t> rows(stride * s.h + 1);
      uLongf n = uLongf(rows.size());
      ASSERT_EQ(uncompress(rows.data(), &n, stream.data(), uLong(stream.size())), Z_OK) << what;
      EXPECT_EQ(n, stride * s.h) << what;
      if (filter >= 0) {
        for (uint32_t y = 0; y < s.h; ++y) ASSERT_EQ(rows[y * stride], filter) << what << " row " << y;
      }
    }
  }
}

TEST(PngWriter, OurReaderReadsWhatWriteWrote) {
  TempDir dir;
  const Image im = test_image(8192, png_piece_rows(8192) + 1);
  const std::string path = dir.file("wide.png");
  ASSERT_EQ(write_png(path, im, 0, 2), "");
  Image back;
  ASSERT_EQ(read_png(path, back), "");
  EXPECT_EQ(back.width, im.width);
  EXPECT_EQ(back.height, im.height);
  // The reader returns straight alpha, so its pixels are compared with the converted image and not
  // with the premultiplied one that was written.
  EXPECT_TRUE(back.pixels == straight(im));
}

// For either kind of PNG, neither the thread count nor, when the picture comes strip by strip,
// the strip height changes a byte.
TEST(PngWriter, SameBytesOnAnyThreadCountAndStripHeight) {
  const Image im = test_image(200, png_piece_rows(200) * 3 + 3);
  for (const PngKind kind : {PngKind::Screen, PngKind::PaperSheet}) {
    const char* name = kind == PngKind::Screen ? "screen" : "paper sheet";
    PngOptions options = png_options(kind);
    options.threads = 1;
    const std::vector<uint8_t> one = encode(im, options);
    for (unsigned threads : {2u, 3u}) {
      options.threads = threads;
      EXPECT_TRUE(encode(im, options) == one) << name << ", " << threads << " threads";
    }
    for (uint32_t strip : {1u, 7u, png_piece_rows(200) + 1, im.height}) {
      std::vector<uint8_t> file;
      const ErrorText err = encode_png_strips(
          im.width, im.height, strip, options,
          [&](uint32_t y0, uint32_t y1, uint8_t* rows) {
            std::memcpy(rows, im.pixel(0, y0), size_t{y1 - y0} * im.row_bytes());
          },
          [&](std::span<const uint8_t> b) {
            file.insert(file.end(), b.begin(), b.end());
            return true;
          });
      EXPECT_EQ(err, "");
      EXPECT_TRUE(file == one) << name << ", strips of " << strip << " rows";
    }
    size_t idats = 0;
    for (const PngChunk& c : chunks_of(one)) idats += c.type == "IDAT";
    EXPECT_EQ(idats, 4u + 1u) << name;  // four pieces and the checksum
  }
}

TEST(PngWriter, SinkFailureStopsTheFile) {
  const Image im = test_image(200, png_piece_rows(200) * 4);
  size_t calls = 0;
  // The first call returns true and the second false. The picture has four pieces, so data is
  // still waiting when the sink refuses.
  const ErrorText err = encode_png(im, PngOptions{0, 2}, [&](std::span<const uint8_t>) { return ++calls < 2; });
  EXPECT_EQ(err, "write failed");
  EXPECT_EQ(calls, 2u);  // the head, then the first piece; nothing after the refusal
}

// ---- Row filters -------------------------------------------------------------------------------

// The Paeth filter against the predictor as the PNG standard (RFC 2083) writes it, for every
// left (a), upper (b) and upper-left (c) byte: the row holds pairs of pixels, the first giving a,
// the second (all zero) filtered against b above it and c above-left.
TEST(PngFilter, PaethMatchesThePngStandardsPredictorForEveryNeighbourTriple) {
  const auto spec_paeth = [](int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
  };
  constexpr size_t kPairs = 65536;  // a row of 2 × 65536 pixels holds 4 × 65536 triples
  const size_t bytes = kPairs * 8;
  std::vector<uint8_t> above(bytes), row(bytes, 0), out(bytes + 1), scratch(bytes);
  size_t wrong = 0;
  for (uint32_t first = 0; first < (1u << 24); first += 4 * kPairs) {
    for (size_t k = 0; k < kPairs; ++k) {
      for (size_t ch = 0; ch < 4; ++ch) {
        const uint32_t t = first + uint32_t(4 * k + ch);  // a, b, c in its three bytes
        row[8 * k + ch] = uint8_t(t);
        above[8 * k + 4 + ch] = uint8_t(t >> 8);
        above[8 * k + ch] = uint8_t(t >> 16);
      }
    }
    filter_png_row(4, above.data(), row.data(), bytes, out.data(), scratch.data());
    for (size_t k = 0; k < kPairs; ++k) {
      for (size_t ch = 0; ch < 4; ++ch) {
        const uint32_t t = first + uint32_t(4 * k + ch);
        const uint8_t want = uint8_t(0 - spec_paeth(int(t & 255), int(t >> 8 & 255), int(t >> 16)));
        wrong += out[1 + 8 * k + 4 + ch] != want;
      }
    }
  }
  EXPECT_EQ(wrong, 0u);
}

// The two per-row choices on rows that tell them apart: a flat row under a different one (runs:
// none, no change at all; libpng's rule: sub, the smallest sum), a horizontal ramp (both: sub, a
// constant), and a row equal to the one above with texture across (runs: up, all zero).
TEST(PngFilter, RunsChoiceTakesTheFewestChangesAndLibpngsTheSmallestSum) {
  struct Case {
    const char* what;
    std::function<uint8_t(size_t i)> above, row;
    int runs, adaptive;
  };
  const Case cases[] = {
      {"flat under grey", [](size_t) { return uint8_t(90); }, [](size_t) { return uint8_t(200); }, 0, 1},
      {"ramp", [](size_t) { return uint8_t(0); }, [](size_t i) { return uint8_t(i / 4 * 3); }, 1, 1},
      {"texture repeated", [](size_t i) { return uint8_t(i * 37 % 251); }, [](size_t i) { return uint8_t(i * 37 % 251); },
       2, 2},
  };
  const size_t bytes = 64 * 4;
  for (const Case& c : cases) {
    std::vector<uint8_t> above(bytes), row(bytes), out(bytes + 1), scratch(bytes);
    for (size_t i = 0; i < bytes; ++i) above[i] = c.above(i), row[i] = c.row(i);
    for (const auto& [rule, want] : {std::pair{kPngRunsFilter, c.runs}, std::pair{kPngAdaptiveFilter, c.adaptive}}) {
      filter_png_row(rule, above.data(), row.data(), bytes, out.data(), scratch.data());
      EXPECT_EQ(out[0], want) << c.what << (rule == kPngRunsFilter ? ", runs" : ", libpng's rule");
      std::vector<uint8_t> same(bytes + 1);
      filter_png_row(out[0], above.data(), row.data(), bytes, same.data(), scratch.data());
      EXPECT_TRUE(same == out) << c.what << ": the bytes of the filter chosen";
    }
  }
}

// ---- Pieces of one zlib stream ------------------------------------------------------------------

// Every level of each compressor in the build with either look-back, pieces from one byte to the
// whole: the joined stream inflates to the input, and the combined checksum is that of the whole.
TEST(DeflatePieces, JoinIntoOneStreamWithTheWholeChecksum) {
  std::vector<uint8_t> data(300000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t((i * 7) % 251 ^ (i >> 9));
  std::vector<PieceEngine> engines = {PieceEngine::Zlib};
  if (isal_built()) engines.push_back(PieceEngine::Isal);
  for (const PieceEngine engine : engines) {
    const PieceCompressor& compressor = piece_compressor(engine);
    for (int level = compressor.lowest_level; level <= compressor.highest_level; ++level) {
      for (const Repeats repeats : {Repeats::Anywhere, Repeats::Runs}) {
        const PieceMethod method{engine, level, repeats};
        for (size_t piece : {size_t{1}, size_t{1000}, size_t{40000}, data.size()}) {
          const std::span<const uint8_t> all(piece == 1 ? std::span<const uint8_t>(data).first(3000) : data);
          std::vector<uint8_t> stream;
          const auto head = piece_stream_header(method);
          stream.assign(head.begin(), head.end());
          uint32_t adler = adler32_start();
          for (size_t at = 0; at < all.size(); at += piece) {
            const std::span<const uint8_t> input = all.subspan(at, std::min(piece, all.size() - at));
            std::vector<uint8_t> out;
            ASSERT_TRUE(deflate_piece(input, all.first(at), at + piece >= all.size(), out, method));
            stream.insert(stream.end(), out.begin(), out.end());
            adler = adler32_join(adler, adler32_of(adler32_start(), input), input.size());
          }
          const std::string what = std::string(compressor.name) + " level " + std::to_string(level) +
                                   (repeats == Repeats::Runs ? " runs" : " anywhere") + ", pieces of " +
                                   std::to_string(piece);
          EXPECT_EQ(adler, uint32_t(adler32(1, all.data(), uInt(all.size())))) << what;
          for (int shift : {24, 16, 8, 0}) stream.push_back(uint8_t(adler >> shift));
          std::vector<uint8_t> back(all.size() + 1);
          uLongf n = uLongf(back.size());
          ASSERT_EQ(uncompress(back.data(), &n, stream.data(), uLong(stream.size())), Z_OK) << what;
          back.resize(n);
          EXPECT_TRUE(std::equal(back.begin(), back.end(), all.begin(), all.end())) << what;
        }
      }
    }
  }
}

// Each kind of content has its own method; without ISA-L, zlib makes everything. Paper sheets go
// to zlib even where ISA-L is built (the sizes behind that: ExportSheetPng in the export tests and
// piece_method's notes).
TEST(DeflatePieces, MethodFollowsTheContent) {
  const PieceEngine fast = isal_built() ? PieceEngine::Isal : PieceEngine::Zlib;
  EXPECT_EQ(piece_method(PieceContent::ScreenBoard).engine, fast);
  EXPECT_EQ(piece_method(PieceContent::GreyPage).engine, fast);
  EXPECT_EQ(piece_method(PieceContent::PaperSheet).engine, PieceEngine::Zlib);
  EXPECT_EQ(piece_method(PieceContent::GreyPage).repeats, Repeats::Runs);
  EXPECT_EQ(piece_method(PieceContent::ScreenBoard).repeats, Repeats::Anywhere);
  EXPECT_EQ(piece_method(PieceContent::PaperSheet).repeats, Repeats::Anywhere);
  // A method naming a compressor the build lacks fails instead of writing anything.
  if (!isal_built()) {
    PieceDeflater deflater(PieceMethod{PieceEngine::Isal, 2, Repeats::Anywhere});
    const uint8_t byte = 1;
    EXPECT_FALSE(deflater.deflate(std::span<const uint8_t>(&byte, 1), {}, true));
  }
}

// A whole buffer in pieces by each content's method: empty, shorter than a piece, on a piece
// boundary and just past one, incompressible noise among them. The stream inflates to the buffer,
// and neither the thread count nor a PieceStream kept from a bigger buffer changes a byte.
TEST(DeflatePieces, WholeBufferStreamOnAnyThreadCount) {
  for (const PieceContent content : {PieceContent::ScreenBoard, PieceContent::PaperSheet, PieceContent::GreyPage}) {
    const PieceMethod method = piece_method(content);
    const std::string name = std::string(piece_compressor(method.engine).name) + " content " + std::to_string(int(content));
    uint32_t state = 2463534242u;
    PieceStream kept(method);
    std::vector<uint8_t> z_kept;
    for (size_t n : {size_t{0}, size_t{1000}, 2 * kStreamPieceBytes + 1, kStreamPieceBytes, 3 * kStreamPieceBytes}) {
      std::vector<uint8_t> data(n);
      for (size_t i = 0; i < n; ++i) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        data[i] = i % 4096 < 1024 ? uint8_t(state) : uint8_t(i % 640 < 320 ? 255 : (i * 13) >> 5);
      }
      PieceStream fresh(method);
      std::vector<uint8_t> one;
      ASSERT_TRUE(fresh.compress(data, 1, one)) << name << ", " << n;
      for (unsigned threads : {2u, 5u}) {
        ASSERT_TRUE(kept.compress(data, threads, z_kept)) << name << ", " << n;
        EXPECT_TRUE(z_kept == one) << name << ", " << n << " bytes on " << threads << " threads";
      }
      std::vector<uint8_t> back(n + 1);
      uLongf len = uLongf(back.size());
      ASSERT_EQ(uncompress(back.data(), &len, one.data(), uLong(one.size())), Z_OK) << name << ", " << n;
      back.resize(len);
      EXPECT_TRUE(back == data) << name << ", " << n;
    }
  }
}

// ---- Resolution ---------------------------------------------------------------------------------

TEST(PngWriter, PhysOnlyWhenADensityIsGiven) {
  // 300 dots per inch divided by 0.0254 metres is 11811.02, rounded to 11811.
  EXPECT_EQ(png_pixels_per_metre(300), 11811u);
  EXPECT_EQ(png_pixels_per_metre(0), 0u);
  const Image im = test_image(3, 2);
  for (uint32_t ppm : {0u, 11811u}) {
    PngOptions options;
    options.pixels_per_metre = ppm;
    const std::vector<PngChunk> chunks = chunks_of(encode(im, options));
    // Even without pHYs there are four: IHDR, the only piece, the checksum in its own IDAT, and
    // IEND.
    ASSERT_GE(chunks.size(), 4u);
    EXPECT_EQ(chunks.front().type, "IHDR");
    EXPECT_EQ(chunks.back().type, "IEND");
    const PngChunk* phys = nullptr;
    for (const PngChunk& c : chunks) {
      if (c.type == "pHYs") phys = &c;
    }
    if (ppm == 0) {
      EXPECT_EQ(phys, nullptr);
      continue;
    }
    ASSERT_NE(phys, nullptr);
    // Two four-byte densities, across and down, and one unit byte.
    ASSERT_EQ(phys->data.size(), 9u);
    EXPECT_EQ(be32(&phys->data[0]), ppm);
    EXPECT_EQ(be32(&phys->data[4]), ppm);
    EXPECT_EQ(phys->data[8], 1);  // metre
    EXPECT_EQ(chunks[1].type, "pHYs");  // before the image data
  }
}

}  // namespace
}  // namespace lingban
