// Compares two PNG files pixel by pixel: image_diff A.png B.png
// Prints "same" or "differ: N of M pixels (P%), largest channel difference D, in the box
// x0,y0-x1,y1", or why the files cannot be compared. Exit status 0 when the pixels are equal, 1
// when they differ, 2 when a file cannot be read or the sizes differ.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "raster/png_io.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: image_diff A.png B.png\n");
    return 2;
  }
  lingban::Image a, b;
  for (auto [path, img] : {std::pair{argv[1], &a}, std::pair{argv[2], &b}}) {
    if (std::string err = lingban::read_png(path, *img); !err.empty()) {
      std::printf("unreadable: %s\n", err.c_str());
      return 2;
    }
  }
  if (a.width != b.width || a.height != b.height) {
    std::printf("sizes differ: %ux%u and %ux%u\n", a.width, a.height, b.width, b.height);
    return 2;
  }
  uint64_t differing = 0;
  int largest = 0;
  uint32_t x0 = a.width, y0 = a.height, x1 = 0, y1 = 0;
  for (uint32_t y = 0; y < a.height; ++y) {
    for (uint32_t x = 0; x < a.width; ++x) {
      const uint8_t* p = a.pixel(x, y);
      const uint8_t* q = b.pixel(x, y);
      int d = 0;
      for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(int(p[c]) - int(q[c])));
      if (d == 0) continue;
      ++differing;
      largest = std::max(largest, d);
      x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    }
  }
  if (differing == 0) {
    std::printf("same\n");
    return 0;
  }
  const double total = double(a.width) * double(a.height);
  std::printf("differ: %llu of %.0f pixels (%.4f%%), largest channel difference %d, in the box %u,%u-%u,%u\n",
              static_cast<unsigned long long>(differing), total, 100.0 * double(differing) / total, largest, x0, y0,
              x1, y1);
  return 1;
}
