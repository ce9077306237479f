// Big5 text (what Traditional-Chinese Windows editors write as "ANSI") turned into the program's
// UTF-8. The system's converter does the work: iconv on POSIX systems, code page 950 on Windows.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lingban {

// The UTF-8 text of Big5 bytes (ASCII passes through unchanged). std::nullopt when the bytes are
// not Big5 (a byte pair outside the table, a lead byte at the end) or the system has no Big5
// converter; nothing is ever replaced or dropped silently.
std::optional<std::string> big5_to_utf8(std::string_view bytes);

}  // namespace lingban
