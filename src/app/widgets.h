// The toolkit's text-showing widgets, each of which first notes the texts it shows (label, value,
// hint, preview) in the interface font atlas, so no drawn text can miss its characters (a text box
// notes its text again after an edit, so typed characters show in the frame they arrive). A frame
// that notes a character the atlas lacks is drawn again after the rebuild (see run_app), so
// nothing shows "?" even on the first frame. `fonts` may be null (tests without fonts): then the
// widgets only draw. Sizes are in the toolkit's units; labels follow the toolkit's "##id" rules.
#pragma once

#include <imgui.h>

#include <string>
#include <string_view>

namespace lingban {

class UiFonts;

namespace widget {

// Notes a text that will be shown by some other means (a draw list, a size measurement).
void note(UiFonts* fonts, std::string_view text);

// A line of text; wrapped at the window's edge when `wrap`.
void text(UiFonts* fonts, std::string_view text, bool wrap = false);
// The same in a colour.
void coloured_text(UiFonts* fonts, ImU32 colour, std::string_view text, bool wrap = false);
// A text at a size in points (the nearest built size until the atlas holds it).
void sized_text(UiFonts* fonts, float points, ImU32 colour, std::string_view text);
// A tooltip for the item just drawn, when the pointer rests on it (also while it is disabled,
// when `when_disabled`).
void tooltip(UiFonts* fonts, const char* text, bool when_disabled = true);

bool button(UiFonts* fonts, const char* label, ImVec2 size = ImVec2(0, 0));
bool small_button(UiFonts* fonts, const char* label);
bool checkbox(UiFonts* fonts, const char* label, bool* value);
bool radio_button(UiFonts* fonts, const char* label, bool active);
bool selectable(UiFonts* fonts, const char* label, bool selected, ImGuiSelectableFlags flags = 0);
bool begin_combo(UiFonts* fonts, const char* label, const char* preview);
bool collapsing_header(UiFonts* fonts, const char* label);
bool input_text(UiFonts* fonts, const char* label, std::string* value, ImGuiInputTextFlags flags = 0);
bool input_text_with_hint(UiFonts* fonts, const char* label, const char* hint, std::string* value);
// A corner character's text box: it holds at most one character (settings_fields.h,
// corner_character). Characters a corner may not hold are refused as they are typed or pasted;
// an edit that would leave more than one keeps the first. A click selects what it holds, so the
// next character typed replaces it.
bool corner_input(UiFonts* fonts, const char* label, std::string* value);
bool slider_float(UiFonts* fonts, const char* label, float* value, float lo, float hi, const char* format,
                  ImGuiSliderFlags flags = 0);
bool drag_float(UiFonts* fonts, const char* label, float* value, float speed, float lo, float hi, const char* format,
                ImGuiSliderFlags flags = 0);
bool drag_u32(UiFonts* fonts, const char* label, uint32_t* value, float speed, uint32_t lo, uint32_t hi,
              const char* format, ImGuiSliderFlags flags = 0);

}  // namespace widget
}  // namespace lingban
