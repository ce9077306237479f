// Build tool (not part of the program): writes the program's icon, the picture the window shows,
// as a PNG of the given size for the desktop's icon theme, or as a Windows icon file holding the
// picture at several sizes (each one a PNG, as Windows reads them since Vista).
//
//   lingban_make_icon SIZE OUT.png          SIZE in pixels, 1..1024
//   lingban_make_icon --ico OUT.ico SIZE…   one to 16 sizes, each 1..256
//
// Exits 0 when written; 2 on a bad command line, 1 when the file cannot be written (the reason
// goes to standard error).
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/window_look.h"

namespace {

// The size argument, or 0 when it is not a whole number in 1..max.
int parse_size(const char* text, long max) {
  char* end = nullptr;
  const long size = std::strtol(text, &end, 10);
  if (*end != '\0' || size < 1 || size > max) return 0;
  return static_cast<int>(size);
}

png_image rgba_image(const lingban::IconImage& icon) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon.width);
  image.height = static_cast<png_uint_32>(icon.height);
  image.format = PNG_FORMAT_RGBA;  // straight alpha, as the icon is drawn
  return image;
}

// The icon at `size` as PNG bytes; empty when libpng fails.
std::vector<uint8_t> png_bytes(int size) {
  const lingban::IconImage icon = lingban::make_icon(size);
  png_image image = rgba_image(icon);
  png_alloc_size_t length = 0;
  if (!png_image_write_to_memory(&image, nullptr, &length, 0, icon.rgba.data(), 0, nullptr)) return {};
  std::vector<uint8_t> out(length);
  if (!png_image_write_to_memory(&image, out.data(), &length, 0, icon.rgba.data(), 0, nullptr)) return {};
  out.resize(length);
  return out;
}

void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// An icon file: the 6-byte header, one 16-byte entry per picture, then the pictures. A side of
// 256 is written as 0 in the one-byte fields.
int write_ico(const char* path, const std::vector<int>& sizes) {
  std::vector<std::vector<uint8_t>> pictures;
  for (int size : sizes) {
    pictures.push_back(png_bytes(size));
    if (pictures.back().empty()) {
      std::fprintf(stderr, "lingban_make_icon: cannot encode the %d px picture\n", size);
      return 1;
    }
  }
  std::vector<uint8_t> out;
  put16(out, 0);  // reserved
  put16(out, 1);  // icon (2 would be a cursor)
  put16(out, static_cast<uint32_t>(sizes.size()));
  uint32_t offset = static_cast<uint32_t>(6 + 16 * sizes.size());
  for (size_t i = 0; i < sizes.size(); ++i) {
    const auto side = static_cast<uint8_t>(sizes[i] == 256 ? 0 : sizes[i]);
    out.push_back(side);  // width
    out.push_back(side);  // height
    out.push_back(0);     // palette colours: none
    out.push_back(0);     // reserved
    put16(out, 1);        // colour planes
    put16(out, 32);       // bits per pixel
    put32(out, static_cast<uint32_t>(pictures[i].size()));
    put32(out, offset);
    offset += static_cast<uint32_t>(pictures[i].size());
  }
  for (const auto& p : pictures) out.insert(out.end(), p.begin(), p.end());

  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) {
    std::fprintf(stderr, "lingban_make_icon: cannot write %s\n", path);
    return 1;
  }
  const bool written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (std::fclose(f) != 0 || !written) {
    std::fprintf(stderr, "lingban_make_icon: cannot write %s\n", path);
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* usage = "usage: lingban_make_icon SIZE OUT.png\n       lingban_make_icon --ico OUT.ico SIZE...\n";
  if (argc >= 2 && std::string(argv[1]) == "--ico") {
    if (argc < 4 || argc > 3 + 16) {
      std::fputs(usage, stderr);
      return 2;
    }
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
      const int size = parse_size(argv[i], 256);
      if (size == 0) {
        std::fprintf(stderr, "lingban_make_icon: bad icon size %s\n", argv[i]);
        return 2;
      }
      sizes.push_back(size);
    }
    return write_ico(argv[2], sizes);
  }
  if (argc != 3) {
    std::fputs(usage, stderr);
    return 2;
  }
  const int size = parse_size(argv[1], 1024);
  if (size == 0) {
    std::fprintf(stderr, "lingban_make_icon: bad size %s\n", argv[1]);
    return 2;
  }
  const lingban::IconImage icon = lingban::make_icon(size);
  png_image image = rgba_image(icon);
  if (!png_image_write_to_file(&image, argv[2], 0, icon.rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "lingban_make_icon: cannot write %s: %s\n", argv[2], image.message);
    return 1;
  }
  return 0;
}
