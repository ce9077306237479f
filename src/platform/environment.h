// This process's environment: its variables, whether a window system is announced, the program
// search path and the user's character locale. Nothing here fails; missing things are reported
// as absent.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace lingban {

// The value of an environment variable, in UTF-8; nothing when it is not set (a variable set to
// the empty text gives "").
std::optional<std::string> environment_variable(const char* name);

// Whether a window system is announced: DISPLAY or WAYLAND_DISPLAY set to a non-empty text.
// Always true on Windows, whose desktop is always there.
bool display_announced();

// The first `program` (a bare file name) found as an executable file in the folders of a PATH
// text (folders separated by ':'; on Windows by ';', and a name without an extension is also
// looked for with ".exe"). Only absolute folders count: a relative entry would depend on the
// current folder. Nothing when none holds it.
std::optional<std::filesystem::path> find_in_search_path(std::string_view path_variable, std::string_view program);
// The same with this process's PATH.
std::optional<std::filesystem::path> find_in_search_path(std::string_view program);

// Makes the C library use the user's character locale (LC_CTYPE from the environment); an input
// method (fcitx, ibus) reaches a window only with it. An unknown locale leaves "C". Nothing on
// Windows, whose input method needs no locale.
void use_user_character_locale();

}  // namespace lingban
