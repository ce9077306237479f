#include "platform/font_match.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

// fontconfig 2.14 leaks a few hundred bytes of its parsed configuration on every substitution
// run; the leak checker of sanitized builds is told to look past it. (One definition per program:
// extend this list rather than adding another.)
#if defined(__SANITIZE_ADDRESS__)
#define LINGBAN_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LINGBAN_ASAN 1
#endif
#endif
#ifdef LINGBAN_ASAN
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
#endif

namespace lingban {
namespace {

// fontconfig's own locking has had holes across versions; every call goes through this lock.
std::mutex& fc_mutex() {
  static std::mutex m;
  return m;
}

// The current configuration, loaded once. Caller holds fc_mutex().
FcConfig* fc_config() {
  static FcConfig* config = [] {
    if (!FcInit()) return static_cast<FcConfig*>(nullptr);
    return FcConfigGetCurrent();
  }();
  return config;
}

std::string fc_string(FcPattern* p, const char* object, int n) {
  FcChar8* s = nullptr;
  if (FcPatternGetString(p, object, n, &s) != FcResultMatch || s == nullptr) return {};
  return reinterpret_cast<const char*>(s);
}

// The file, index, family names and embolden flag of a matched face.
std::optional<FontMatch> read_match(FcPattern* found) {
  FontMatch m;
  m.file = fc_string(found, FC_FILE, 0);
  int index = 0;
  if (FcPatternGetInteger(found, FC_INDEX, 0, &index) == FcResultMatch) m.index = index;
  for (int n = 0;; ++n) {
    FcChar8* s = nullptr;
    if (FcPatternGetString(found, FC_FAMILY, n, &s) != FcResultMatch) break;
    if (s != nullptr) m.families.emplace_back(reinterpret_cast<const char*>(s));
  }
  FcBool embolden = FcFalse;
  if (FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) m.embolden = embolden;
  if (m.file.empty()) return std::nullopt;
  return m;
}

// Runs the usual substitutions on `pattern` and matches it; `accept` may still turn the face
// down. Caller holds fc_mutex().
template <class Accept>
std::optional<FontMatch> match_pattern(FcConfig* config, FcPattern* pattern, Accept accept) {
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* found = FcFontMatch(config, pattern, &result);
  if (found == nullptr) return std::nullopt;
  std::optional<FontMatch> m;
  if (accept(found)) m = read_match(found);
  FcPatternDestroy(found);
  return m;
}

bool has_family(const FontMatch& m, std::string_view family) {
  for (const std::string& f : m.families)
    if (f == family) return true;
  return false;
}

}  // namespace

std::optional<FontMatch> match_font_family(std::string_view family, int weight) {
  std::lock_guard lock(fc_mutex());
  FcConfig* config = fc_config();
  if (config == nullptr) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  const std::string name(family);
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  std::optional<FontMatch> m = match_pattern(config, pattern, [](FcPattern*) { return true; });
  FcPatternDestroy(pattern);
  return m;
}

std::optional<FontMatch> find_interface_font() {
  for (std::string_view family : {std::string_view("Noto Sans CJK TC"), std::string_view("AR PL UMing TW")}) {
    std::optional<FontMatch> m = match_font_family(family, 400);
    if (m && has_family(*m, family)) return m;
  }
  std::lock_guard lock(fc_mutex());
  FcConfig* config = fc_config();
  if (config == nullptr) return std::nullopt;
  FcPattern* pattern = FcPatternCreate();
  if (pattern == nullptr) return std::nullopt;
  FcLangSet* want = FcLangSetCreate();
  const auto* zh_tw = reinterpret_cast<const FcChar8*>("zh-tw");
  FcLangSetAdd(want, zh_tw);
  FcPatternAddLangSet(pattern, FC_LANG, want);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  std::optional<FontMatch> out = match_pattern(config, pattern, [&](FcPattern* found) {
    FcLangSet* has = nullptr;
    return FcPatternGetLangSet(found, FC_LANG, 0, &has) == FcResultMatch && has != nullptr &&
           FcLangSetHasLang(has, zh_tw) == FcLangEqual;
  });
  FcLangSetDestroy(want);
  FcPatternDestroy(pattern);
  return out;
}

}  // namespace lingban

namespace lingban {

std::filesystem::path system_fonts_folder() { return "/usr/share/fonts"; }

}  // namespace lingban
