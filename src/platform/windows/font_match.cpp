// Fonts by family name through GDI: CreateFontW asks for the family, GetTextFaceW says which face
// GDI really chose (it substitutes silently), and GetFontData hands over the whole font file, so
// that FreeType draws from the same bytes as on the other systems.
#include "platform/font_match.h"

#include <windows.h>

#include <cstdint>
#include <cstring>

#include "platform/environment.h"
#include "platform/utf8_path.h"
#include "platform/windows/wide_text.h"

namespace lingban {

namespace {

// A table tag as GetFontData takes it: the four letters in file order, read as a little-endian
// number.
constexpr DWORD tag(const char (&t)[5]) {
  return DWORD(uint8_t(t[0])) | DWORD(uint8_t(t[1])) << 8 | DWORD(uint8_t(t[2])) << 16 | DWORD(uint8_t(t[3])) << 24;
}

uint16_t be16(const unsigned char* p) { return uint16_t(p[0] << 8 | p[1]); }
uint32_t be32(const unsigned char* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// A device context with one font selected, released when dropped.
class SelectedFont {
 public:
  SelectedFont(const std::wstring& face, int weight, BYTE charset = DEFAULT_CHARSET) {
    dc_ = ::CreateCompatibleDC(nullptr);
    font_ = ::CreateFontW(-64, 0, 0, 0, weight, FALSE, FALSE, FALSE, charset, OUT_TT_ONLY_PRECIS, CLIP_DEFAULT_PRECIS,
                          DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, face.c_str());
    if (dc_ != nullptr && font_ != nullptr) old_ = ::SelectObject(dc_, font_);
  }
  ~SelectedFont() {
    if (old_ != nullptr) ::SelectObject(dc_, old_);
    if (font_ != nullptr) ::DeleteObject(font_);
    if (dc_ != nullptr) ::DeleteDC(dc_);
  }
  SelectedFont(const SelectedFont&) = delete;
  SelectedFont& operator=(const SelectedFont&) = delete;

  bool ok() const { return old_ != nullptr; }
  HDC dc() const { return dc_; }

  // The bytes of one table (0: the whole file; 'ttcf': the whole collection), empty when absent.
  std::vector<unsigned char> table(DWORD table_tag) const {
    const DWORD size = ::GetFontData(dc_, table_tag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) return {};
    std::vector<unsigned char> out(size);
    if (::GetFontData(dc_, table_tag, 0, out.data(), size) != size) return {};
    return out;
  }

 private:
  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

// The family names (name ids 1 and 16) of a name table: the Windows records (UTF-16) and the
// Macintosh Roman ones that are plain ASCII. Each name once, in table order.
std::vector<std::string> family_names(const std::vector<unsigned char>& name) {
  std::vector<std::string> out;
  if (name.size() < 6) return out;
  const size_t count = be16(&name[2]);
  const size_t strings = be16(&name[4]);
  for (size_t i = 0; i < count; ++i) {
    const size_t rec = 6 + 12 * i;
    if (rec + 12 > name.size()) break;
    const uint16_t platform = be16(&name[rec]), encoding = be16(&name[rec + 2]), id = be16(&name[rec + 6]);
    const size_t length = be16(&name[rec + 8]), offset = strings + be16(&name[rec + 10]);
    if ((id != 1 && id != 16) || offset + length > name.size()) continue;
    std::string text;
    if (platform == 3 || platform == 0) {
      std::wstring wide;
      for (size_t k = 0; k + 1 < length; k += 2) wide.push_back(wchar_t(be16(&name[offset + k])));
      text = win::narrow(wide);
    } else if (platform == 1 && encoding == 0) {
      bool ascii = true;
      for (size_t k = 0; k < length; ++k) ascii = ascii && name[offset + k] < 0x80;
      if (ascii) text.assign(reinterpret_cast<const char*>(&name[offset]), length);
    }
    if (text.empty()) continue;
    bool seen = false;
    for (const std::string& s : out) seen = seen || s == text;
    if (!seen) out.push_back(std::move(text));
  }
  return out;
}

// The bytes of a table of face `face` inside a font file or collection; empty when absent.
std::vector<unsigned char> table_in_file(const std::vector<unsigned char>& file, size_t face, uint32_t table_tag) {
  size_t dir = 0;
  if (file.size() >= 12 && be32(&file[0]) == 0x74746366u) {  // 'ttcf'
    const size_t faces = be32(&file[8]);
    if (face >= faces || 12 + 4 * (face + 1) > file.size()) return {};
    dir = be32(&file[12 + 4 * face]);
  } else if (face != 0) {
    return {};
  }
  if (dir + 12 > file.size()) return {};
  const size_t tables = be16(&file[dir + 4]);
  for (size_t i = 0; i < tables; ++i) {
    const size_t rec = dir + 12 + 16 * i;
    if (rec + 16 > file.size()) break;
    if (be32(&file[rec]) != table_tag) continue;
    const size_t offset = be32(&file[rec + 8]), length = be32(&file[rec + 12]);
    if (offset + length > file.size()) return {};
    return std::vector<unsigned char>(file.begin() + std::ptrdiff_t(offset), file.begin() + std::ptrdiff_t(offset + length));
  }
  return {};
}

// The face GDI selected, with the whole file it comes from.
std::optional<FontMatch> read_selected(const SelectedFont& selected, int weight) {
  wchar_t face_name[LF_FACESIZE] = {};
  const int n = ::GetTextFaceW(selected.dc(), LF_FACESIZE, face_name);
  if (n <= 0) return std::nullopt;
  FontMatch m;
  const std::string gdi_name = win::narrow(std::wstring_view(face_name, std::wcslen(face_name)));
  m.file = gdi_name;

  std::vector<unsigned char> whole = selected.table(tag("ttcf"));
  const bool collection = !whole.empty();
  if (!collection) whole = selected.table(0);
  if (whole.empty()) return std::nullopt;

  const std::vector<unsigned char> name = selected.table(tag("name"));
  if (collection && whole.size() >= 12) {
    // Which face of the collection GDI chose: the one whose name table is the selected font's.
    const size_t faces = be32(&whole[8]);
    for (size_t i = 0; i < faces; ++i) {
      if (table_in_file(whole, i, 0x6E616D65u /* 'name' */) == name) {
        m.index = int(i);
        break;
      }
    }
  }
  m.families = family_names(name);
  bool listed = false;
  for (const std::string& f : m.families) listed = listed || f == gdi_name;
  if (!listed) m.families.insert(m.families.begin(), gdi_name);

  // GDI thickens a face that lacks the weight asked for; so must the caller.
  const std::vector<unsigned char> os2 = selected.table(tag("OS/2"));
  const int has_weight = os2.size() >= 6 ? be16(&os2[4]) : 400;
  m.embolden = weight >= 600 && has_weight < 600;

  m.bytes = std::make_shared<const std::vector<unsigned char>>(std::move(whole));
  return m;
}

bool has_family(const FontMatch& m, std::string_view family) {
  for (const std::string& f : m.families)
    if (f == family) return true;
  return false;
}

int CALLBACK note_big5_face(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM out) {
  auto* names = reinterpret_cast<std::vector<std::wstring>*>(out);
  // Outline fonts only, and not the '@' faces GDI makes for vertical writing.
  if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != L'@') names->emplace_back(font->lfFaceName);
  return 1;
}

}  // namespace

std::optional<FontMatch> match_font_family(std::string_view family, int weight) {
  std::wstring face = win::widen(family);
  // GDI knows names of up to 31 characters; a longer one cannot name an installed face.
  if (face.size() >= LF_FACESIZE) face = L"?";
  const SelectedFont selected(face, weight);
  if (!selected.ok()) return std::nullopt;
  return read_selected(selected, weight);
}

std::optional<FontMatch> find_interface_font() {
  for (std::string_view family : {std::string_view("Microsoft JhengHei"), std::string_view("微軟正黑體"),
                                  std::string_view("PMingLiU"), std::string_view("新細明體"),
                                  std::string_view("Noto Sans CJK TC"), std::string_view("AR PL UMing TW")}) {
    std::optional<FontMatch> m = match_font_family(family, 400);
    if (m && has_family(*m, family)) return m;
  }
  // Any outline face for Traditional Chinese (Big5).
  std::vector<std::wstring> names;
  HDC dc = ::CreateCompatibleDC(nullptr);
  if (dc == nullptr) return std::nullopt;
  LOGFONTW want{};
  want.lfCharSet = CHINESEBIG5_CHARSET;
  ::EnumFontFamiliesExW(dc, &want, note_big5_face, reinterpret_cast<LPARAM>(&names), 0);
  ::DeleteDC(dc);
  for (const std::wstring& name : names) {
    const SelectedFont selected(name, 400, CHINESEBIG5_CHARSET);
    if (!selected.ok()) continue;
    std::optional<FontMatch> m = read_selected(selected, 400);
    if (m && has_family(*m, win::narrow(name))) return m;
  }
  return std::nullopt;
}

std::filesystem::path system_fonts_folder() {
  const std::optional<std::string> windir = environment_variable("WINDIR");
  if (windir && !windir->empty()) return path_from_utf8(*windir) / L"Fonts";
  wchar_t buf[MAX_PATH];
  const UINT n = ::GetWindowsDirectoryW(buf, MAX_PATH);
  if (n == 0 || n >= MAX_PATH) return L"C:\\Windows\\Fonts";
  return std::filesystem::path(std::wstring(buf, n)) / L"Fonts";
}

}  // namespace lingban
