// Lays window screenshots out on one labelled contact sheet (downscaled), for looking at the
// cosmos scenes as the window shows them. Used by bench/cosmos_shots.sh, built there with
// `c++ -std=c++20 bench/cosmos_window_sheet.cpp $(pkg-config --cflags --libs cairo)`.
//
//   cosmos_window_sheet OUT.png COLUMNS THUMB_WIDTH LABEL=IN.png [LABEL=IN.png ...]
#include <cairo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// Loads each picture, scales it to a common width and pastes it under its label into a grid filled
// row by row. The tallest scaled picture sets the height of all rows, so everything is loaded
// before the sheet can be sized. The exit code is 2 for too few arguments, 1 when no picture loads
// or the sheet cannot be written, and 0 otherwise, even if some pictures were skipped.
int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s OUT.png COLUMNS THUMB_WIDTH LABEL=IN.png...\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  const int cols = std::max(1, std::atoi(argv[2]));
  const int thumb_w = std::max(16, std::atoi(argv[3]));
  struct Item {
    std::string label;
    cairo_surface_t* img;
  };
  std::vector<Item> items;
  int thumb_h = 0;
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    // Splits at the first '=', so a path may contain one but a label may not; without any, the
    // whole argument serves as both.
    const size_t eq = arg.find('=');
    const std::string label = eq == std::string::npos ? arg : arg.substr(0, eq);
    const std::string path = eq == std::string::npos ? arg : arg.substr(eq + 1);
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    // Cairo reports failure through an error surface, not null. A skipped picture leaves no empty
    // cell: later ones move up.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      cairo_surface_destroy(s);
      continue;
    }
    const double k = static_cast<double>(thumb_w) / cairo_image_surface_get_width(s);
    thumb_h = std::max(thumb_h, static_cast<int>(cairo_image_surface_get_height(s) * k + 0.5));
    items.push_back({label, s});
  }
  if (items.empty()) return 1;
  const int label_h = 18, gap = 6;
  // Rounds up: 7 pictures in 4 columns give (7 + 3) / 4 = 2 rows.
  const int rows = (static_cast<int>(items.size()) + cols - 1) / cols;
  const int W = cols * (thumb_w + gap) + gap, H = rows * (thumb_h + label_h + gap) + gap;
  cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, W, H);
  cairo_t* cr = cairo_create(sheet);
  cairo_set_source_rgb(cr, 0.12, 0.12, 0.14);
  cairo_paint(cr);
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 13);
  for (size_t i = 0; i < items.size(); ++i) {
    const int x = gap + static_cast<int>(i % cols) * (thumb_w + gap);
    const int y = gap + static_cast<int>(i / cols) * (thumb_h + label_h + gap);
    cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
    cairo_move_to(cr, x + 2, y + 13);
    cairo_show_text(cr, items[i].label.c_str());
    const double k = static_cast<double>(thumb_w) / cairo_image_surface_get_width(items[i].img);
    // Save and restore confine the shift and scale to this picture; otherwise they would add up
    // from cell to cell.
    cairo_save(cr);
    cairo_translate(cr, x, y + label_h);
    cairo_scale(cr, k, k);
    cairo_set_source_surface(cr, items[i].img, 0, 0);
    // The filter belongs to the current source pattern, so it must follow
    // cairo_set_source_surface.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(items[i].img);
  }
  cairo_destroy(cr);
  const std::string tmp = out + ".tmp";
  const cairo_status_t st = cairo_surface_write_to_png(sheet, tmp.c_str());
  cairo_surface_destroy(sheet);
  // The rename runs only after a successful write, so a failed write leaves an existing OUT.png
  // untouched.
  if (st != CAIRO_STATUS_SUCCESS || std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::remove(tmp.c_str());
    std::fprintf(stderr, "cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
