/*
 * Builds a PDF in memory, one grey image per page. Full-colour pages pass through grey_samples and
 * page_samples_stream before PdfBuilder lays them out, while pages already compressed go straight
 * to the builder. The builder writes strictly forward: the constructor emits the header, catalog
 * and page tree, add_page must then run once per announced page, and finish appends the
 * cross-reference table from the byte offsets gathered on the way. Broken preconditions and
 * exhausted memory end in a message on stderr and an abort.
 */
#include "pdf/pdf_writer.h"

#include <libdeflate.h>

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "platform/parallel_for.h"
#include "raster/board_image.h"

namespace lingban {

namespace {

// Three decimals of a single-precision value, independent of the locale.
std::string three_decimals(float v) {
  // The longest fixed-notation float needs a sign, 39 digits, a point and 3 decimals, 44
  // characters, so the conversion cannot run out of room.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 3);
  return std::string(buf, res.ptr);
}

[[noreturn]] void out_of_memory(const char* what) {
  std::fprintf(stderr, "%s: out of memory\n", what);
  std::abort();
}

}  // namespace

// An A4 width of 210 mm gives about 595.276 points.
float mm_to_points(float mm) { return 72.0f * (mm / 25.4f); }

std::vector<uint8_t> grey_samples(const PageImage& page) {
  const size_t n = size_t{page.image.width} * page.image.height;
  // The loop below indexes four bytes per pixel up to n, so a buffer of any other size must stop
  // here.
  if (page.image.pixels.size() != n * 4) {
    std::fprintf(stderr, "grey_samples: pixel buffer of %zu bytes for %u x %u\n", page.image.pixels.size(),
                 page.image.width, page.image.height);
    std::abort();
  }
  std::vector<uint8_t> grey(n);
  for (size_t i = 0; i < n; ++i) grey[i] = page.image.pixels[i * 4 + 1];
  return grey;
}

ZlibCompressor::ZlibCompressor() : compressor_(libdeflate_alloc_compressor(6)) {
  if (!compressor_) out_of_memory("ZlibCompressor");
}

ZlibCompressor::~ZlibCompressor() { libdeflate_free_compressor(compressor_); }

std::vector<uint8_t> ZlibCompressor::compress(std::span<const uint8_t> bytes) {
  // libdeflate writes the same zlib format as zlib itself, several times faster at level 6.
  const size_t bound = libdeflate_zlib_compress_bound(compressor_, bytes.size());
  // The buffer only grows: capacity_ starts at 0, so the first call allocates, and later inputs
  // with a smaller bound reuse the same memory.
  if (bound > capacity_) {
    out_.reset(new (std::nothrow) uint8_t[bound]);
    if (!out_) out_of_memory("ZlibCompressor");
    capacity_ = bound;
  }
  const size_t n = libdeflate_zlib_compress(compressor_, bytes.data(), bytes.size(), out_.get(), capacity_);
  if (n == 0) out_of_memory("ZlibCompressor");  // cannot happen with a bound-sized buffer
  // The result is copied out at its real length because the next call overwrites out_.
  return std::vector<uint8_t>(out_.get(), out_.get() + n);
}

std::vector<uint8_t> zlib_compress(std::span<const uint8_t> bytes) { return ZlibCompressor().compress(bytes); }

std::vector<uint8_t> page_samples_stream(std::span<const uint8_t> grey, unsigned threads, PieceStream& stream) {
  std::vector<uint8_t> z;
  if (!stream.compress(grey, threads, z)) out_of_memory("page_samples_stream");
  return z;
}

// Object numbers are fixed in advance: 1 is the catalog, 2 the page tree, and page i takes 3i+3
// (page), 3i+4 (content) and 3i+5 (image). Two pages therefore give the Kids "3 0 R 6 0 R",
// written before either object exists, which is why the count must be known here.
PdfBuilder::PdfBuilder(size_t page_count) : page_count_(page_count) {
  offsets_.reserve(2 + 3 * page_count);
  // Header: "%PDF-1.4", then a comment of four bytes above 127 marking the file as binary.
  append("%PDF-1.4\n%");
  const uint8_t binary[4] = {0xE2, 0xE3, 0xCF, 0xD3};
  append(std::span<const uint8_t>(binary, 4));
  append("\n");
  begin_object(1);
  append("<< /Type /Catalog /Pages 2 0 R >>\nendobj\n");
  begin_object(2);
  std::string kids;
  for (size_t i = 0; i < page_count; ++i) {
    if (i) kids += ' ';
    kids += std::to_string(3 * i + 3) + " 0 R";
  }
  append("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(page_count) + " >>\nendobj\n");
}

void PdfBuilder::append(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }
void PdfBuilder::append(std::span<const uint8_t> bytes) { out_.insert(out_.end(), bytes.begin(), bytes.end()); }

void PdfBuilder::begin_object(size_t number) {
  // Objects must start in ascending order without gaps, since an offset's position in offsets_ is
  // its object number. After the constructor two offsets are stored, so only number 3 is accepted.
  if (offsets_.size() + 1 != number) {
    std::fprintf(stderr, "PdfBuilder: object %zu out of order\n", number);
    std::abort();
  }
  // Recorded before the "obj" line is appended, because the table must point at the object number
  // itself.
  offsets_.push_back(out_.size());
  append(std::to_string(number) + " 0 obj\n");
}

void PdfBuilder::add_page(uint32_t width_px, uint32_t height_px, float width_mm, float height_mm,
                          std::span<const uint8_t> zlib_samples) {
  if (pages_added_ >= page_count_) {
    std::fprintf(stderr, "PdfBuilder: more pages than the %zu announced\n", page_count_);
    std::abort();
  }
  const size_t i = pages_added_++;
  const std::string w = three_decimals(mm_to_points(width_mm));
  const std::string h = three_decimals(mm_to_points(height_mm));
  const std::string page_no = std::to_string(3 * i + 3);
  const std::string content_no = std::to_string(3 * i + 4);
  const std::string image_no = std::to_string(3 * i + 5);

  // Reserve room for the image stream so the file grows once per page.
  out_.reserve(out_.size() + zlib_samples.size() + 1024);

  begin_object(3 * i + 3);
  append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Contents " + content_no +
         " 0 R /Resources << /XObject << /Im0 " + image_no + " 0 R >> >> >>\nendobj\n");

  // An image occupies the unit square, so this matrix stretches it to w × h points. The same
  // strings form the MediaBox, so image and page edges agree exactly.
  const std::string ops = "q " + w + " 0 0 " + h + " 0 0 cm /Im0 Do Q";
  begin_object(3 * i + 4);
  append("<< /Length " + std::to_string(ops.size()) + " >>\nstream\n" + ops + "\nendstream\nendobj\n");

  // The samples must inflate to width_px × height_px bytes, one per pixel, to match this
  // dictionary. Length counts only the compressed bytes, not the line feed before endstream.
  begin_object(3 * i + 5);
  append("<< /Type /XObject /Subtype /Image /Width " + std::to_string(width_px) + " /Height " +
         std::to_string(height_px) +
         " /ColorSpace /DeviceGray /BitsPerComponent 8 /Filter /FlateDecode /Length " +
         std::to_string(zlib_samples.size()) + " >>\nstream\n");
  append(zlib_samples);
  append("\nendstream\nendobj\n");
}

std::vector<uint8_t> PdfBuilder::finish() {
  if (pages_added_ != page_count_) {
    std::fprintf(stderr, "PdfBuilder: %zu pages added, %zu announced\n", pages_added_, page_count_);
    std::abort();
  }
  // Taken before the table is appended, as startxref must give the position of the word "xref".
  const size_t xref = out_.size();
  const size_t count = offsets_.size();
  // The extra entry is object 0, the head of the free list. One page makes 5 objects, hence "0 6"
  // here and Size 6 in the trailer.
  std::string table = "xref\n0 " + std::to_string(count + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets_) {
    char line[32];
    // Each entry must be exactly 20 bytes, including the space before the line feed, because
    // readers find entries by multiplication.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    table += line;
  }
  table += "trailer\n<< /Size " + std::to_string(count + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
  append(table);
  // Moves the bytes out rather than copying them, so the builder is spent after this call.
  return std::move(out_);
}

std::vector<uint8_t> write_pdf(const std::vector<PageImage>& pages, unsigned threads) {
  // Grey first (a quarter of the RGBA size); each page compressed only when its image is written.
  std::vector<std::vector<uint8_t>> greys;
  greys.reserve(pages.size());
  for (const PageImage& p : pages) greys.push_back(grey_samples(p));
  PdfBuilder pdf(pages.size());
  PieceStream stream(piece_method(PieceContent::GreyPage));
  // Resolved here because page_samples_stream would treat 0 as a single thread.
  if (threads == 0) threads = drawing_threads();
  for (size_t i = 0; i < pages.size(); ++i) {
    std::vector<uint8_t> z = page_samples_stream(greys[i], threads, stream);
    // Swapping with an empty vector releases the page's grey memory at once, whereas clear() would
    // keep the capacity.
    std::vector<uint8_t>().swap(greys[i]);
    pdf.add_page(pages[i].image.width, pages[i].image.height, pages[i].width_mm, pages[i].height_mm, z);
  }
  return pdf.finish();
}

std::vector<uint8_t> write_pdf(const std::vector<PdfPage>& pages) {
  PdfBuilder pdf(pages.size());
  for (const PdfPage& p : pages) pdf.add_page(p.width_px, p.height_px, p.width_mm, p.height_mm, p.zlib_samples);
  return pdf.finish();
}

}  // namespace lingban
