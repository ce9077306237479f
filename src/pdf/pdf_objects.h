// A general PDF 1.4 file built object by object, for the vector pages: numbers are handed out
// first (reserve) and objects written later in any order; the cross-reference table follows the
// numbers. Also the number formatting every content stream uses. Nothing here fails: a number
// written twice or never written is a programming error, reported on stderr before aborting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace lingban {

// `v` with at most `decimals` decimals, trailing zeros and a lone point dropped, "-0" as "0";
// independent of the locale. Non-finite values are written as 0.
void append_number(std::string& out, double v, int decimals);
std::string number_text(double v, int decimals);

class PdfObjects {
 public:
  PdfObjects();
  // A new object number (1, 2, ...).
  size_t reserve();
  // Writes object `n`: its dictionary or other body, as it is.
  void put(size_t n, std::string_view body);
  // Writes object `n` as a stream: `dict_entries` (without the << >> and /Length) and the data,
  // compressed with /FlateDecode.
  void put_stream(size_t n, std::string_view dict_entries, std::span<const uint8_t> data);
  void put_stream(size_t n, std::string_view dict_entries, std::string_view data);
  // The finished file with object `root` as its catalog.
  std::vector<uint8_t> finish(size_t root);

 private:
  void append(std::string_view text);
  std::vector<uint8_t> out_;
  std::vector<size_t> offsets_;  // offsets_[n − 1]: where object n starts; SIZE_MAX while unwritten
};

}  // namespace lingban
