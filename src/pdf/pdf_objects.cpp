/*
 * Builds the file in one growing buffer: reserve() adds an empty slot, put() stores the current
 * buffer position in it and appends the object, and finish() turns the slots into the
 * cross-reference table. Streams also go through put(), so the same number checks cover them.
 * finish() moves the buffer out, so it comes last.
 */
#include "pdf/pdf_objects.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "pdf/pdf_writer.h"

namespace lingban {

namespace {

constexpr size_t UNWRITTEN = SIZE_MAX;

[[noreturn]] void misuse(const char* what, size_t n) {
  std::fprintf(stderr, "PdfObjects: %s (object %zu)\n", what, n);
  std::abort();
}

}  // namespace

void append_number(std::string& out, double v, int decimals) {
  if (!std::isfinite(v)) v = 0;
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  char* end = res.ptr;
  // Only fraction digits may be trimmed: with two decimals 1.50 becomes 1.5 and 2.00 becomes 2,
  // but with none 100 must keep its zeros.
  if (decimals > 0) {
    while (end[-1] == '0') --end;
    if (end[-1] == '.') --end;
  }
  const std::string_view text(buf, size_t(end - buf));
  // A small negative such as -0.04 at one decimal prints as -0.0 and trims to -0, hence the test
  // after trimming.
  out += text == "-0" ? "0" : text;
}

std::string number_text(double v, int decimals) {
  std::string s;
  append_number(s, v, decimals);
  return s;
}

PdfObjects::PdfObjects() {
  // The same header as the raster PDF: a comment of four bytes above 127 marks the file binary.
  append("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
}

void PdfObjects::append(std::string_view text) { out_.insert(out_.end(), text.begin(), text.end()); }

size_t PdfObjects::reserve() {
  offsets_.push_back(UNWRITTEN);
  return offsets_.size();
}

void PdfObjects::put(size_t n, std::string_view body) {
  // Numbers start at 1 because object 0 is the head of the table's free list.
  if (n == 0 || n > offsets_.size()) misuse("not reserved", n);
  if (offsets_[n - 1] != UNWRITTEN) misuse("written twice", n);
  // Taken before anything is appended, since the table must point at the object's number, not its
  // body.
  offsets_[n - 1] = out_.size();
  append(std::to_string(n) + " 0 obj\n");
  append(body);
  append("\nendobj\n");
}

void PdfObjects::put_stream(size_t n, std::string_view dict_entries, std::span<const uint8_t> data) {
  const std::vector<uint8_t> z = zlib_compress(data);
  std::string body = "<< " + std::string(dict_entries) + (dict_entries.empty() ? "" : " ") +
                     "/Filter /FlateDecode /Length " + std::to_string(z.size()) + " >>\nstream\n";
  body.append(reinterpret_cast<const char*>(z.data()), z.size());
  // This line feed before endstream is not counted in /Length, which covers the compressed bytes
  // alone.
  body += "\nendstream";
  put(n, body);
}

void PdfObjects::put_stream(size_t n, std::string_view dict_entries, std::string_view data) {
  put_stream(n, dict_entries, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
}

std::vector<uint8_t> PdfObjects::finish(size_t root) {
  for (size_t i = 0; i < offsets_.size(); ++i) {
    if (offsets_[i] == UNWRITTEN) misuse("never written", i + 1);
  }
  const size_t xref = out_.size();
  std::string table = "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets_) {
    char line[32];
    // Each entry must be exactly 20 bytes, including the space before the line feed, because
    // readers find entries by multiplying.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    table += line;
  }
  table += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + std::to_string(root) +
           " 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  append(table);
  return std::move(out_);
}

}  // namespace lingban
