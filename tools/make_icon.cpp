// Build tool (not part of the program): writes the program's icon, the picture the window shows,
// as a PNG of the given size for the desktop's icon theme.
//
//   lingban_make_icon SIZE OUT.png      SIZE in pixels, 1..1024
//
// Exits 0 when written; 2 on a bad command line, 1 when the file cannot be written (the reason
// goes to standard error).
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/window_look.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: lingban_make_icon SIZE OUT.png\n", stderr);
    return 2;
  }
  char* end = nullptr;
  const long size = std::strtol(argv[1], &end, 10);
  if (*end != '\0' || size < 1 || size > 1024) {
    std::fprintf(stderr, "lingban_make_icon: bad size %s\n", argv[1]);
    return 2;
  }
  const lingban::IconImage icon = lingban::make_icon(static_cast<int>(size));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(icon.width);
  image.height = static_cast<png_uint_32>(icon.height);
  image.format = PNG_FORMAT_RGBA;  // straight alpha, as the icon is drawn
  if (!png_image_write_to_file(&image, argv[2], 0, icon.rgba.data(), 0, nullptr)) {
    std::fprintf(stderr, "lingban_make_icon: cannot write %s: %s\n", argv[2], image.message);
    return 1;
  }
  return 0;
}
