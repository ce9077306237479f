/*
 * Passes strings to UiFonts through note and then hands them to ImGui, so the atlas learns of
 * characters before they are drawn. The text functions build on one another: sized_text calls
 * coloured_text, which calls text. Text boxes note their value on both sides of the ImGui call,
 * and the corner box adds a callback that edits ImGui's own buffer while the user types.
 */
#include "app/widgets.h"

#include <imgui_stdlib.h>

#include "app/ui_fonts.h"
#include "settings/settings_fields.h"

namespace lingban::widget {

void note(UiFonts* fonts, std::string_view text) {
  if (fonts) fonts->note(text);
}

void text(UiFonts* fonts, std::string_view s, bool wrap) {
  note(fonts, s);
  // Push and pop hang on the same flag, so ImGui's wrap stack stays balanced.
  if (wrap) ImGui::PushTextWrapPos(0.0f);
  // The end pointer is needed because a string_view may lack a terminating zero.
  ImGui::TextUnformatted(s.data(), s.data() + s.size());
  if (wrap) ImGui::PopTextWrapPos();
}

void coloured_text(UiFonts* fonts, ImU32 colour, std::string_view s, bool wrap) {
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  text(fonts, s, wrap);
  ImGui::PopStyleColor();
}

void sized_text(UiFonts* fonts, float points, ImU32 colour, std::string_view s) {
  if (fonts) ImGui::PushFont(fonts->at(points));
  coloured_text(fonts, colour, s);
  if (fonts) ImGui::PopFont();
}

void tooltip(UiFonts* fonts, const char* s, bool when_disabled) {
  // Returning before the note keeps the characters of tooltips nobody has opened out of the atlas.
  if (!ImGui::IsItemHovered(when_disabled ? ImGuiHoveredFlags_AllowWhenDisabled : ImGuiHoveredFlags_None)) return;
  note(fonts, s);
  // Going through "%s" keeps a percent sign in the text from being read as a format.
  ImGui::SetTooltip("%s", s);
}

bool button(UiFonts* fonts, const char* label, ImVec2 size) {
  note(fonts, label);
  return ImGui::Button(label, size);
}

bool small_button(UiFonts* fonts, const char* label) {
  note(fonts, label);
  return ImGui::SmallButton(label);
}

bool checkbox(UiFonts* fonts, const char* label, bool* value) {
  note(fonts, label);
  return ImGui::Checkbox(label, value);
}

bool radio_button(UiFonts* fonts, const char* label, bool active) {
  note(fonts, label);
  return ImGui::RadioButton(label, active);
}

bool selectable(UiFonts* fonts, const char* label, bool selected, ImGuiSelectableFlags flags) {
  note(fonts, label);
  return ImGui::Selectable(label, selected, flags);
}

bool begin_combo(UiFonts* fonts, const char* label, const char* preview) {
  note(fonts, label);
  note(fonts, preview);
  // As with ImGui itself, a true result obliges the caller to call EndCombo.
  return ImGui::BeginCombo(label, preview);
}

bool collapsing_header(UiFonts* fonts, const char* label) {
  note(fonts, label);
  return ImGui::CollapsingHeader(label);
}

bool input_text(UiFonts* fonts, const char* label, std::string* value, ImGuiInputTextFlags flags) {
  note(fonts, label);
  // The value may have been set by code since the last frame, so it is noted even when no edit
  // follows.
  note(fonts, *value);
  const bool changed = ImGui::InputText(label, value, flags);
  if (changed) note(fonts, *value);
  return changed;
}

bool input_text_with_hint(UiFonts* fonts, const char* label, const char* hint, std::string* value) {
  note(fonts, label);
  note(fonts, hint);
  note(fonts, *value);
  const bool changed = ImGui::InputTextWithHint(label, hint, value);
  if (changed) note(fonts, *value);
  return changed;
}

namespace {

int corner_box_callback(ImGuiInputTextCallbackData* data) {
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCharFilter) {
    // ImGui drops the character when the callback returns 1 and takes it when it returns 0.
    return corner_character_allowed(static_cast<char32_t>(data->EventChar)) ? 0 : 1;
  }
  if (data->EventFlag == ImGuiInputTextFlags_CallbackEdit) {
    // BufTextLen counts bytes, so the view spans the whole UTF-8 text.
    const std::string_view held(data->Buf, static_cast<size_t>(data->BufTextLen));
    const std::string kept = corner_character(held);
    // The buffer is rewritten only when trimming changes it, so an acceptable edit leaves the
    // cursor alone. DeleteChars and InsertChars keep ImGui's length, cursor and dirty flag in step
    // with the buffer.
    if (kept != held) {
      data->DeleteChars(0, data->BufTextLen);
      data->InsertChars(0, kept.data(), kept.data() + kept.size());
    }
  }
  return 0;
}

}  // namespace

bool corner_input(UiFonts* fonts, const char* label, std::string* value) {
  note(fonts, label);
  note(fonts, *value);
  // Each callback flag enables one branch of corner_box_callback; without it ImGui would not send
  // that event.
  const ImGuiInputTextFlags flags =
      ImGuiInputTextFlags_CallbackCharFilter | ImGuiInputTextFlags_CallbackEdit | ImGuiInputTextFlags_AutoSelectAll;
  const bool changed = ImGui::InputText(label, value, flags, corner_box_callback);
  if (changed) note(fonts, *value);
  return changed;
}

bool slider_float(UiFonts* fonts, const char* label, float* value, float lo, float hi, const char* format,
                  ImGuiSliderFlags flags) {
  note(fonts, label);
  // The format stands in for the drawn value: the number itself is ASCII, so only the literal text
  // around it can bring new characters.
  note(fonts, format);
  return ImGui::SliderFloat(label, value, lo, hi, format, flags);
}

bool drag_float(UiFonts* fonts, const char* label, float* value, float speed, float lo, float hi, const char* format,
                ImGuiSliderFlags flags) {
  note(fonts, label);
  note(fonts, format);
  return ImGui::DragFloat(label, value, speed, lo, hi, format, flags);
}

bool drag_u32(UiFonts* fonts, const char* label, uint32_t* value, float speed, uint32_t lo, uint32_t hi,
              const char* format, ImGuiSliderFlags flags) {
  note(fonts, label);
  note(fonts, format);
  // DragScalar reads the limits through untyped pointers, so their type must match
  // ImGuiDataType_U32.
  return ImGui::DragScalar(label, ImGuiDataType_U32, value, speed, &lo, &hi, format, flags);
}

}  // namespace lingban::widget
