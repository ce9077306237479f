/*
 * Keeps the toolkit's font atlas in step with the sizes and characters the interface asks for.
 * init finds the font bytes and queues the first sizes; note and at then mark the atlas dirty when
 * something new is wanted, and rebuild makes it again between frames. The font bytes are shared
 * with the atlas without a copy, which works only through the free function installed here.
 */
#include "app/ui_fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>
#include <backends/imgui_impl_opengl3.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

namespace lingban {

namespace {
float g_ui_scale = 1;

// The mapped font file. The atlas builder would copy an unowned font (19 MB for Noto Sans CJK,
// once per size and rebuild); handed over as owned instead, its "free" of the mapping is ignored.
const unsigned char* g_mapped = nullptr;
size_t g_mapped_size = 0;

void* ui_alloc(size_t size, void*) { return std::malloc(size); }
// Pointers inside the font's byte range are left alone; everything else came from ui_alloc and
// goes back to std::free.
void ui_free(void* p, void*) {
  const auto* b = static_cast<const unsigned char*>(p);
  if (g_mapped && b >= g_mapped && b < g_mapped + g_mapped_size) return;
  std::free(p);
}
}  // namespace

void UiFonts::install_allocator() { ImGui::SetAllocatorFunctions(ui_alloc, ui_free, nullptr); }

float ui_scale() { return g_ui_scale; }
// Zero, negative and NaN scales all fall back to 1.
void set_ui_scale(float scale) { g_ui_scale = scale > 0 ? scale : 1; }

void UiFonts::init(float raster_scale, float layout_scale) {
  raster_scale_ = raster_scale > 0 ? raster_scale : 1;
  layout_scale_ = layout_scale > 0 ? layout_scale : 1;
  set_ui_scale(layout_scale_);
  file_ = find_interface_font();
  if (file_) {
    if (file_->bytes && !file_->bytes->empty()) {
      // The system handed over the font's bytes (Windows); file_ keeps them alive.
      bytes_ = file_->bytes->data();
      size_ = file_->bytes->size();
    } else {
      mapping_ = MappedFile(file_->file);
      if (!mapping_.empty()) {
        bytes_ = mapping_.data();
        size_ = mapping_.size();
      }
    }
    if (bytes_) {
      g_mapped = bytes_;
      g_mapped_size = size_;
    }
    // An empty file_ is what sends build_atlas to the toolkit's default font.
    if (!bytes_) file_.reset();
  }
  glyphs_.note(ui_source_text());
  // A null entry means the size is wanted but not built yet.
  for (float size : INITIAL_TEXT_SIZES) fonts_.emplace(static_cast<int>(std::lround(size * 10)), nullptr);
  dirty_ = true;
}

UiFonts::~UiFonts() {
  // The atlas must not hold the mapping any more (the toolkit's context is destroyed first).
  if (bytes_) {
    // Clearing the atlas passes the font bytes to ui_free, so g_mapped must still be set here and
    // is reset only afterwards.
    if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->Clear();
    mapping_.reset();
    if (g_mapped == bytes_) {
      g_mapped = nullptr;
      g_mapped_size = 0;
    }
  }
}

ImFont* UiFonts::at(float points) {
  // Tenths of a point make a stable map key: 15 becomes 150, and 12.34 and 12.3 share 123.
  const int key = static_cast<int>(std::lround(points * 10));
  auto it = fonts_.find(key);
  if (it != fonts_.end() && it->second) return it->second;
  if (it == fonts_.end()) {
    fonts_.emplace(key, nullptr);
    dirty_ = true;
  }
  // Nearest built size.
  ImFont* best = nullptr;
  int best_d = 0;
  for (const auto& [k, f] : fonts_) {
    if (!f) continue;
    const int d = std::abs(k - key);
    // Keys come in ascending order, so a tie goes to the smaller size: 14 points, midway between
    // 13 and 15, gets 13.
    if (!best || d < best_d) {
      best = f;
      best_d = d;
    }
  }
  return best ? best : ImGui::GetFont();
}

void UiFonts::rebuild() {
  const auto t0 = std::chrono::steady_clock::now();
  ImGui_ImplOpenGL3_DestroyFontsTexture();
  build_atlas();
  ImGui_ImplOpenGL3_CreateFontsTexture();
  last_build_ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void UiFonts::build_atlas() {
  ImGuiIO& io = ImGui::GetIO();
  ImFontAtlas* atlas = io.Fonts;
  // Destroys the fonts of the previous build, so an ImFont pointer from at() must not be kept
  // across a rebuild.
  atlas->Clear();
  atlas->FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
  atlas->FontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
  static_assert(sizeof(ImWchar) == sizeof(uint32_t), "the toolkit must be built with IMGUI_USE_WCHAR32");
  // Held in a member because the atlas keeps only a pointer to the ranges until Build has read
  // them.
  ranges_ = glyphs_.ranges();
  for (auto& [key, font] : fonts_) {
    const float px = static_cast<float>(key) / 10.0f * raster_scale_;
    if (file_) {
      ImFontConfig cfg;
      cfg.FontDataOwnedByAtlas = true;  // not copied; see ui_free
      cfg.FontNo = file_->index;
      cfg.OversampleH = 1;
      cfg.OversampleV = 1;
      cfg.PixelSnapH = true;
      font = atlas->AddFontFromMemoryTTF(const_cast<unsigned char*>(bytes_), static_cast<int>(size_), px, &cfg,
                                         reinterpret_cast<const ImWchar*>(ranges_.data()));
    } else {
      ImFontConfig cfg;
      cfg.SizePixels = px;
      font = atlas->AddFontDefault(&cfg);
    }
  }
  atlas->Build();
  // Undoes the raster scale for layout: with raster 2 and layout 1, 15 points are drawn at 30
  // pixels and shown 15 units high.
  io.FontGlobalScale = layout_scale_ / raster_scale_;
  // map::at throws for a missing key, so TEXT_BODY has to stay among the sizes init queues.
  io.FontDefault = fonts_.at(static_cast<int>(std::lround(TEXT_BODY * 10)));
  dirty_ = false;
}

}  // namespace lingban
