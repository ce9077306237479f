// A small PDF 1.4 file with one greyscale image filling each page. Each image stream is one
// zlib stream made of pieces compressed side by side (raster/deflate_chunks.h), so that all cores
// can compress one page; the bytes are the same on any number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "raster/deflate_chunks.h"
#include "raster/page_images.h"

struct libdeflate_compressor;

namespace lingban {

// One page ready for the file: its pixel size, its size in millimetres and its grey samples
// compressed as a zlib stream (by page_samples_stream for the raster PDF; any zlib stream reads).
struct PdfPage {
  uint32_t width_px = 0, height_px = 0;
  float width_mm = 0, height_mm = 0;
  std::vector<uint8_t> zlib_samples;
};

// The grey samples of a sheet: the green channel, one byte per pixel, rows top to bottom.
std::vector<uint8_t> grey_samples(const PageImage& page);

// A zlib-format stream (header, DEFLATE at level 6, Adler-32) of the bytes, in one pass: the
// vector PDF's content and font streams.
std::vector<uint8_t> zlib_compress(std::span<const uint8_t> bytes);

// The same stream, from a compressor that keeps its state and its worst-case output buffer from
// call to call, so that a thread compressing page after page neither clears nor faults in fresh
// memory each time (that cost as much as the compression itself). One per thread; aborts only
// when memory runs out.
class ZlibCompressor {
 public:
  ZlibCompressor();
  ~ZlibCompressor();
  ZlibCompressor(const ZlibCompressor&) = delete;
  ZlibCompressor& operator=(const ZlibCompressor&) = delete;
  std::vector<uint8_t> compress(std::span<const uint8_t> bytes);

 private:
  ::libdeflate_compressor* compressor_ = nullptr;
  std::unique_ptr<uint8_t[]> out_;  // left uninitialised: only the pages written are touched
  size_t capacity_ = 0;
};

// The image stream of a page's grey samples: PieceStream's pieces on `threads` threads (0 counts
// as 1), the compressor and its buffers kept in `stream` (made with
// piece_method(PieceContent::GreyPage), which suits grey pages best) from page to page. Aborts
// only when memory runs out.
std::vector<uint8_t> page_samples_stream(std::span<const uint8_t> grey, unsigned threads, PieceStream& stream);

// The page size in points, 72 × (mm / 25.4), in single precision.
float mm_to_points(float mm);

// Lays out the file page by page. Pages must be added in order, exactly `page_count` of them;
// each page's compressed samples may be dropped as soon as add_page returns.
class PdfBuilder {
 public:
  explicit PdfBuilder(size_t page_count);
  void add_page(uint32_t width_px, uint32_t height_px, float width_mm, float height_mm,
                std::span<const uint8_t> zlib_samples);
  // The finished file. Aborts when fewer or more pages were added than announced.
  std::vector<uint8_t> finish();

 private:
  void begin_object(size_t number);
  void append(std::string_view text);
  void append(std::span<const uint8_t> bytes);

  size_t page_count_;
  size_t pages_added_ = 0;
  std::vector<uint8_t> out_;
  std::vector<size_t> offsets_;  // offsets_[n - 1] is where object n starts
};

// The whole file for the sheets, in page order. All pages are reduced to grey first; each
// page's samples are compressed (page_samples_stream on `threads` threads, 0: drawing_threads())
// only when its image is written. Cannot fail; the bytes do not depend on `threads`.
std::vector<uint8_t> write_pdf(const std::vector<PageImage>& pages, unsigned threads = 0);

// The same file built from pages already compressed.
std::vector<uint8_t> write_pdf(const std::vector<PdfPage>& pages);

}  // namespace lingban
