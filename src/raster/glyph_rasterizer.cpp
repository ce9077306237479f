/*
 * Opens an installed font through FreeType and turns characters into centred vector outlines,
 * going to other fonts for what the main one lacks. try_load_font picks a table row or family
 * name, create_face checks which family the system really matched, and FaceOpener builds the
 * object. From then on shared_outline maps a code point to a glyph index and loads its outline, or
 * passes the request to the first fallback font with the glyph. Lookups and outlines are cached,
 * absences included, and no cache lock is held while FreeType works.
 */
#include "raster/glyph_rasterizer.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/font_match.h"
#include "settings/text_syntax.h"

namespace lingban {

// FreeType state of one font. A face and its glyph slot are not made for use by several threads at
// once, so glyph_index and load_outline both take this mutex around their FreeType calls.
struct GlyphRasterizer::Face {
  std::mutex mutex;  // guards library and face: one FreeType call at a time
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  FT_Pos embolden_strength = 0;  // 26.6 pixels; 0 = no thickening
  // The font's bytes when the system handed them over instead of a file; FreeType reads them for
  // as long as the face lives.
  std::shared_ptr<const std::vector<unsigned char>> bytes;

  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  // The face goes before the library that owns it. `bytes` is released only after this body has
  // run, so a face opened from memory still has its data while it is being closed.
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

constexpr uint32_t CHAR_LING = 0x9748;  // 靈
constexpr uint32_t CHAR_DE = 0x7684;    // 的
constexpr FT_UInt EM_PIXELS = 1024;
// Embedded bitmaps are ignored so that a load yields an outline, and hinting is off so that the
// shape is not fitted to the pixel grid of the 1024-pixel size.
constexpr FT_Int32 LOAD_FLAGS = FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING;

// Folds only A to Z; other bytes, such as those of Chinese names in UTF-8, must match exactly. The
// result does not depend on the locale.
bool ascii_iequal(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The display name up to its first " 粗" (the whole name when there is none).
std::string_view cut_bold(std::string_view display_name) {
  const size_t at = display_name.find(" 粗");
  return at == std::string_view::npos ? display_name : display_name.substr(0, at);
}

std::string not_installed_message(std::string_view display_name) {
  return "這台電腦沒有安裝「" + std::string(cut_bold(display_name)) + "」字型";
}

// Display names made unloadable by ScopedUnloadableFont (a multiset: instances may nest).
std::mutex& unloadable_mutex() {
  static std::mutex m;
  return m;
}
std::vector<std::string>& unloadable_names() {
  static std::vector<std::string> names;
  return names;
}
bool is_unloadable(std::string_view display_name) {
  std::lock_guard lock(unloadable_mutex());
  const auto& names = unloadable_names();
  return std::find(names.begin(), names.end(), display_name) != names.end();
}

// Collects FreeType's outline walk as verbs and points, centred on the ink box, y downward.
// The callbacks run inside C code: they are noexcept, so running out of memory there stops the
// program instead of unwinding through FreeType.
struct OutlineBuilder {
  GlyphOutline out;
  double cx = 0, cy = 0;  // ink-box centre in pixels, y up
  size_t contour_verb = 0, contour_point = 0;
  bool open = false;

  // FreeType gives 1/64 pixels with y upward. With the centre at (5, 10), the vector (640, 1280)
  // is the pixel (10, 20) and becomes (5, -10).
  PointF map(const FT_Vector* v) const {
    return {static_cast<float>(static_cast<double>(v->x) / 64.0 - cx),
            static_cast<float>(cy - static_cast<double>(v->y) / 64.0)};
  }

  // Ends the current contour with one close. A final line back to the start point is what the
  // close draws anyway, so it is dropped; a contour of a lone point is dropped whole.
  void end_contour() {
    if (!open) return;
    open = false;
    const PointF start = out.points[contour_point];
    // Move A, Line B, Line C, Line A becomes Move A, Line B, Line C, Close. Move A, Line A loses
    // its line here and then its Move below, so a contour that is kept has at least one piece
    // between Move and Close.
    if (out.verbs.size() - contour_verb > 1 && out.verbs.back() == PathVerb::Line &&
        out.points.back() == start) {
      out.verbs.pop_back();
      out.points.pop_back();
    }
    if (out.verbs.size() - contour_verb == 1) {
      out.verbs.pop_back();
      out.points.pop_back();
      return;
    }
    out.verbs.push_back(PathVerb::Close);
  }

  // FreeType reports where a contour starts but not where it ends, so each new Move first closes
  // the contour before it; load_outline closes the last one. Returning 0 lets the walk go on.
  static int move_to(const FT_Vector* to, void* user) noexcept {
    auto* b = static_cast<OutlineBuilder*>(user);
    b->end_contour();
    b->contour_verb = b->out.verbs.size();
    b->contour_point = b->out.points.size();
    b->open = true;
    b->out.verbs.push_back(PathVerb::Move);
    b->out.points.push_back(b->map(to));
    return 0;
  }
  static int line_to(const FT_Vector* to, void* user) noexcept {
    auto* b = static_cast<OutlineBuilder*>(user);
    b->out.verbs.push_back(PathVerb::Line);
    b->out.points.push_back(b->map(to));
    return 0;
  }
  static int conic_to(const FT_Vector* control, const FT_Vector* to, void* user) noexcept {
    auto* b = static_cast<OutlineBuilder*>(user);
    b->out.verbs.push_back(PathVerb::Quad);
    b->out.points.push_back(b->map(control));
    b->out.points.push_back(b->map(to));
    return 0;
  }
  static int cubic_to(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) noexcept {
    auto* b = static_cast<OutlineBuilder*>(user);
    b->out.verbs.push_back(PathVerb::Cubic);
    b->out.points.push_back(b->map(c1));
    b->out.points.push_back(b->map(c2));
    b->out.points.push_back(b->map(to));
    return 0;
  }
};

// Bounds of the points; false when there are none or they are not finite.
bool compute_bounds(GlyphOutline& o) {
  if (o.points.empty()) return false;
  // Curve control points count as well as end points, so the box can be larger than the ink but
  // does not cut into it.
  RectF r{o.points[0].x, o.points[0].y, o.points[0].x, o.points[0].y};
  for (const PointF& p : o.points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  if (!std::isfinite(r.left) || !std::isfinite(r.top) || !std::isfinite(r.right) ||
      !std::isfinite(r.bottom))
    return false;
  o.bounds = r;
  return true;
}

}  // namespace

// Opens one matched face with FreeType and runs the glyph test.
struct FaceOpener {
  // A fallback face need not have 靈 or 的 (an extension-B face has neither).
  static FaceResult open(const FontMatch& match, const std::string& face_name,
                         std::string_view requested, bool need_chinese = true) {
    // Each early return below drops this pointer, and ~Face then frees whatever was opened. That
    // is why the handles are set back to null after a failed call.
    auto face = std::make_unique<GlyphRasterizer::Face>();
    if (FT_Init_FreeType(&face->library) != 0) {
      face->library = nullptr;
      return {nullptr, "無法建立繪圖環境"};
    }
    const std::string cannot_open = "無法建立字型 " + std::string(requested);
    // FreeType does not copy a memory font, so the face keeps its own share of the bytes before it
    // is opened on them.
    face->bytes = match.bytes;
    const int opened = face->bytes ? FT_New_Memory_Face(face->library, face->bytes->data(), FT_Long(face->bytes->size()),
                                                        match.index, &face->face)
                                   : FT_New_Face(face->library, match.file.c_str(), match.index, &face->face);
    if (opened != 0) {
      face->face = nullptr;
      return {nullptr, cannot_open};
    }
    FT_Face f = face->face;
    if (!FT_IS_SCALABLE(f) || FT_Set_Pixel_Sizes(f, 0, EM_PIXELS) != 0) return {nullptr, cannot_open};
    FT_Select_Charmap(f, FT_ENCODING_UNICODE);  // no Unicode map: the glyph test below fails
    // One of the two characters is enough; the face is refused only when both are missing.
    if (need_chinese && FT_Get_Char_Index(f, CHAR_LING) == 0 && FT_Get_Char_Index(f, CHAR_DE) == 0)
      return {nullptr, "字型「" + face_name + "」沒有中文字"};
    // The strength FreeType's own synthetic bold uses: 1/24 of the em.
    if (match.embolden) face->embolden_strength = FT_MulFix(f->units_per_EM, f->size->metrics.y_scale) / 24;
    // Read before `face` is moved into the constructor call.
    const bool embolden = face->embolden_strength != 0;
    return {FontHandle(new GlyphRasterizer(std::move(face), face_name, match.file, match.index, embolden)),
            {}};
  }
};

// One font of the fallback lists (complete before the members that hold a vector of them).
struct GlyphRasterizer::Fallback {
  std::string display_name;  // the list entry's name, as the user is told
  FontHandle font;           // one family of that entry
};

GlyphRasterizer::GlyphRasterizer(std::unique_ptr<Face> face, std::string face_name, std::string file,
                                 int index, bool embolden)
    : face_lock_and_file_(std::move(face)),
      face_(std::move(face_name)),
      file_(std::move(file)),
      face_index_(index),
      embolden_(embolden) {}

// Defined here because the header only declares Face and Fallback, and destroying the members
// needs both complete.
GlyphRasterizer::~GlyphRasterizer() = default;

// The cache lock is not held during the FreeType call, so two threads may look up the same code
// point at once. Both get the same index, try_emplace keeps the first entry, and font_calls_
// counts both lookups. Index 0 is cached too, so a missing character is asked for once.
uint32_t GlyphRasterizer::glyph_index(uint32_t code_point) const {
  {
    std::lock_guard lock(glyph_mutex_);
    auto it = glyph_cache_.find(code_point);
    if (it != glyph_cache_.end()) return it->second;
  }
  FT_UInt glyph = 0;
  {
    std::lock_guard lock(face_lock_and_file_->mutex);
    glyph = FT_Get_Char_Index(face_lock_and_file_->face, code_point);
    font_calls_.fetch_add(1, std::memory_order_relaxed);
  }
  std::lock_guard lock(glyph_mutex_);
  return glyph_cache_.try_emplace(code_point, glyph).first->second;
}

bool GlyphRasterizer::has_glyph(uint32_t code_point) const {
  if (code_point > 0x10FFFF) return false;
  return glyph_index(code_point) != 0;
}

const GlyphRasterizer::Fallback* GlyphRasterizer::fallback_with(uint32_t code_point) const {
  // Opening the fonts is put off until a character is missing, and other threads that arrive
  // meanwhile wait here. Afterwards the list does not change, so the search below reads it without
  // a lock.
  std::call_once(fallbacks_opened_, [this] {
    for (const FallbackFontRow& row : fallback_fonts_for(face_)) {
      for (std::string_view family : row.families) {
        // Skips the unused slots and the board face itself, which has already been found to lack
        // the character.
        if (family.empty() || ascii_iequal(family, face_)) continue;
        const std::optional<FontMatch> match = match_font_family(family, FONT_WEIGHT_NORMAL);
        if (!match) continue;
        // The system substitutes silently: only the family asked for will do.
        const bool named = std::any_of(match->families.begin(), match->families.end(),
                                       [&](const std::string& f) { return ascii_iequal(f, family); });
        if (!named) continue;
        // Fallback fonts are matched at normal weight even under a bold board font. A family that
        // cannot be opened is left out and its error text dropped.
        FaceResult r = FaceOpener::open(*match, std::string(family), family, false);
        if (r.font) fallbacks_.push_back({std::string(row.display_name), std::move(r.font)});
      }
    }
  });
  for (const Fallback& f : fallbacks_) {
    // Asks only for the font's own glyphs, so a fallback font does not go on to open fallbacks of
    // its own.
    if (f.font->has_glyph(code_point)) return &f;
  }
  return nullptr;
}

std::optional<std::string> GlyphRasterizer::fallback_for(uint32_t code_point) const {
  // Three answers: an empty string for the font itself, a list name for a fallback, nullopt for
  // nobody. Callers must test for nullopt before looking at the text.
  if (has_glyph(code_point)) return std::string();
  if (const Fallback* f = fallback_with(code_point)) return f->display_name;
  return std::nullopt;
}

std::vector<FallbackFontRow> fallback_fonts_for(std::string_view face) {
  auto has = [&](std::string_view word) {
    // Adding to i, rather than subtracting from face.size(), keeps the unsigned arithmetic from
    // wrapping when the face name is shorter than the word.
    for (size_t i = 0; i + word.size() <= face.size(); ++i) {
      if (ascii_iequal(face.substr(i, word.size()), word)) return true;
    }
    return false;
  };
  // Kai is tested first and returns at once. "DFKai-SB" gets the three Kai rows, "Microsoft
  // JhengHei" gets the sans row and then the three Sung rows, and "PMingLiU" only the Sung rows.
  if (has("Kai")) return {KAI_FALLBACK_FONTS.begin(), KAI_FALLBACK_FONTS.end()};
  std::vector<FallbackFontRow> rows;
  if (has("Sans") || has("Hei")) rows.push_back(SANS_FALLBACK_FONT);
  rows.insert(rows.end(), SUNG_FALLBACK_FONTS.begin(), SUNG_FALLBACK_FONTS.end());
  return rows;
}

std::shared_ptr<const GlyphOutline> GlyphRasterizer::load_outline(uint32_t glyph) const {
  OutlineBuilder b;
  {
    Face& face = *face_lock_and_file_;
    // Held until the walk is finished: the outline lives in the face's single glyph slot, which
    // the next load overwrites.
    std::lock_guard lock(face.mutex);
    font_calls_.fetch_add(1, std::memory_order_relaxed);
    if (FT_Load_Glyph(face.face, glyph, LOAD_FLAGS) != 0) return nullptr;
    FT_GlyphSlot slot = face.face->glyph;
    // A glyph without contours, such as a space, has nothing to draw and gives null.
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_contours <= 0) return nullptr;
    // Thickening comes before the box is measured, so the centre is that of the bold shape.
    if (face.embolden_strength != 0)
      FT_Outline_EmboldenXY(&slot->outline, face.embolden_strength, face.embolden_strength);
    FT_BBox box;
    if (FT_Outline_Get_BBox(&slot->outline, &box) != 0) return nullptr;
    // Half the sum of the edges, divided by 64 to give pixels. Edges at 64 and 1984 give 2048 /
    // 128 = 16.
    b.cx = static_cast<double>(box.xMin + box.xMax) / 128.0;
    b.cy = static_cast<double>(box.yMin + box.yMax) / 128.0;
    b.out.verbs.reserve(static_cast<size_t>(slot->outline.n_points) + slot->outline.n_contours);
    b.out.points.reserve(static_cast<size_t>(slot->outline.n_points) + slot->outline.n_contours);
    FT_Outline_Funcs funcs{};
    funcs.move_to = &OutlineBuilder::move_to;
    funcs.line_to = &OutlineBuilder::line_to;
    funcs.conic_to = &OutlineBuilder::conic_to;
    funcs.cubic_to = &OutlineBuilder::cubic_to;
    if (FT_Outline_Decompose(&slot->outline, &funcs, &b) != 0) return nullptr;
  }
  // The last contour has no Move after it to close it. A kept contour has at least three verbs, so
  // fewer than two below means that nothing is left to draw.
  b.end_contour();
  if (b.out.verbs.size() < 2 || !compute_bounds(b.out)) return nullptr;
  return std::make_shared<const GlyphOutline>(std::move(b.out));
}

std::shared_ptr<const GlyphOutline> GlyphRasterizer::shared_outline(uint32_t code_point) const {
  {
    std::lock_guard lock(outline_mutex_);
    auto it = outline_cache_.find(code_point);
    if (it != outline_cache_.end()) return it->second;
  }
  std::shared_ptr<const GlyphOutline> found;
  // The glyph index decides who draws, not the outline: a character the font has but without ink
  // stays null and is not looked for elsewhere.
  if (has_glyph(code_point)) {
    found = load_outline(glyph_index(code_point));
  } else if (const Fallback* f = fallback_with(code_point)) {
    // The fallback font is known to have the glyph, so this call goes one level deep at most. Both
    // fonts then cache the same shared outline.
    found = f->font->shared_outline(code_point);
  }
  std::lock_guard lock(outline_mutex_);
  // If another thread stored this code point in the meantime, its outline is returned and this one
  // dropped, so all callers share one object. Null is stored as well.
  return outline_cache_.try_emplace(code_point, std::move(found)).first->second;
}

std::optional<GlyphOutline> GlyphRasterizer::outline(uint32_t code_point) const {
  std::shared_ptr<const GlyphOutline> o = shared_outline(code_point);
  if (!o) return std::nullopt;
  return *o;
}

FaceResult create_face(std::string_view display_name, std::span<const std::string_view> faces,
                       int weight) {
  if (is_unloadable(display_name)) return {nullptr, not_installed_message(display_name)};
  const std::string_view cut = cut_bold(display_name);
  std::string unusable;  // an installed face that failed: more telling than "not installed"
  for (std::string_view requested : faces) {
    const std::optional<FontMatch> match = match_font_family(requested, weight);
    if (!match) continue;
    // The system substitutes missing families silently: accept only a face that answers to one
    // of the names we asked for.
    const std::string* chosen = nullptr;
    // The match is compared with the whole list, not just the name requested: if asking for
    // "DFKai-SB" yields "AR PL UKai TW" and both are listed, it is accepted at once. The display
    // name covers a family known by its Chinese name, as "微軟正黑體" for "微軟正黑體 粗".
    for (const std::string& family : match->families) {
      const bool listed = std::any_of(faces.begin(), faces.end(),
                                      [&](std::string_view f) { return ascii_iequal(family, f); });
      if (listed || family == cut) {
        chosen = &family;
        break;
      }
    }
    if (chosen == nullptr) continue;
    FaceResult r = FaceOpener::open(*match, *chosen, requested);
    if (r.font) return r;
    // Only the first failure is kept; later families are still tried, and a success discards it.
    if (unusable.empty()) unusable = std::move(r.error);
  }
  if (!unusable.empty()) return {nullptr, std::move(unusable)};
  return {nullptr, not_installed_message(display_name)};
}

FaceResult create_face(std::string_view display_name, std::string_view face, int weight) {
  // The one-element span points at the parameter, which lives until the call returns.
  return create_face(display_name, std::span<const std::string_view>(&face, 1), weight);
}

std::optional<LoadedFont> try_load_font(std::string_view display_name) {
  std::string reason;
  if (!display_name.empty()) {
    FaceResult r;
    // A name outside the table is taken as a family name itself, at normal weight.
    auto row = std::find_if(FONT_NAME_TABLE.begin(), FONT_NAME_TABLE.end(),
                            [&](const FontNameRow& x) { return x.display_name == display_name; });
    if (row != FONT_NAME_TABLE.end())
      r = create_face(display_name, row->faces, row->weight);
    else
      r = create_face(display_name, display_name, FONT_WEIGHT_NORMAL);
    if (r.font) {
      // Copied before the braces below, where the font is moved out first and `r.font` is left
      // null.
      std::string face = r.font->face();
      return LoadedFont{std::move(r.font), std::string(display_name), std::move(face), {}};
    }
    reason = std::move(r.error);
  }
  // Reached with an empty name or after a failure. The first row that loads wins, and `reason` is
  // empty only for the empty name.
  for (const FontNameRow& row : FONT_NAME_TABLE) {
    FaceResult r = create_face(row.display_name, row.faces, row.weight);
    if (!r.font) continue;
    std::string face = r.font->face();
    return LoadedFont{std::move(r.font), std::string(row.display_name), std::move(face), std::move(reason)};
  }
  return std::nullopt;
}

LoadedFont load_font(std::string_view display_name) {
  std::optional<LoadedFont> font = try_load_font(display_name);
  if (font) return std::move(*font);
  // Without any Chinese font there is nothing to draw a board with. Other threads may still be
  // running, so leave without running static destructors.
  std::fflush(stdout);
  std::fprintf(stderr, "%.*s\n", static_cast<int>(NO_CHINESE_FONT_MESSAGE.size()),
               NO_CHINESE_FONT_MESSAGE.data());
  // _Exit need not flush the stdio buffers, so the message is pushed out by hand.
  std::fflush(stderr);
  std::_Exit(1);
}

HasGlyph has_glyph_query(FontHandle font) {
  return [font = std::move(font)](uint32_t code_point) { return font->has_glyph(code_point); };
}

HasGlyph has_glyph_query(const GlyphRasterizer& font) {
  return [&font](uint32_t code_point) { return font.has_glyph(code_point); };
}

HasGlyph can_draw_query(const GlyphRasterizer& font) {
  return [&font](uint32_t code_point) { return font.can_draw(code_point); };
}

std::vector<std::string> fallback_notes(const GlyphRasterizer& font, std::string_view typed) {
  std::vector<std::pair<std::string, std::string>> by_font;  // font name, its characters
  std::vector<std::string> missing;
  std::vector<uint32_t> seen;
  for (uint32_t cp : utf8_code_points(typed)) {
    // Leaves out control characters (below 0x20 and 0x7F to 0x9F) and white space, which show no
    // ink to report on.
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || is_unicode_space(cp)) continue;
    if (std::find(seen.begin(), seen.end(), cp) != seen.end()) continue;
    seen.push_back(cp);
    const std::optional<std::string> from = font.fallback_for(cp);
    if (from && from->empty()) continue;
    std::string ch;
    append_utf8(ch, cp);
    if (!from) {
      missing.push_back("「" + ch + "」沒有任何字型有，已略過");
      continue;
    }
    auto it = std::find_if(by_font.begin(), by_font.end(), [&](const auto& e) { return e.first == *from; });
    // Appending keeps the fonts in order of first use. The iterator has to come from insert, since
    // the vector may have moved its elements.
    if (it == by_font.end()) it = by_font.insert(by_font.end(), {*from, {}});
    it->second += ch;
  }
  std::vector<std::string> notes;
  for (const auto& [name, chars] : by_font) notes.push_back("「" + chars + "」取自「" + name + "」字型");
  // Fallback lines come first, then the missing ones. For "甲乙甲丙" with 甲 and 丙 from one fallback
  // font and 乙 from none, the result is one line naming 甲丙 and then one for 乙.
  notes.insert(notes.end(), missing.begin(), missing.end());
  return notes;
}

ScopedUnloadableFont::ScopedUnloadableFont(std::string display_name) : name_(std::move(display_name)) {
  std::lock_guard lock(unloadable_mutex());
  unloadable_names().push_back(name_);
}

ScopedUnloadableFont::~ScopedUnloadableFont() {
  std::lock_guard lock(unloadable_mutex());
  auto& names = unloadable_names();
  // Removes one entry, not every equal one, so with two nested instances of the same name it stays
  // blocked until both are gone. The search finds an entry because the constructor added one for
  // this instance.
  names.erase(std::find(names.begin(), names.end(), name_));
}

}  // namespace lingban
