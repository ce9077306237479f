// Big5 text to UTF-8 through the system's converter (iconv; code page 950 on Windows).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/big5_text.h"

namespace lingban {
namespace {

// Runs a table of byte strings through big5_to_utf8 and requires each result to equal the expected
// optional.
TEST(Big5Text, ConvertsBig5AndRefusesWhatIsNot) {
  const struct {
    const char* what;
    std::string bytes;
    // nullopt means the whole text is refused: AE 61 A4 begins with a complete pair, yet no
    // partial result comes back. Empty input succeeds with an empty string.
    std::optional<std::string> utf8;
  } cases[] = {
      {"empty", "", std::string()},
      {"ASCII", "abc 123\r\n", std::string("abc 123\r\n")},
      {"家人 (A461 A448 in Big5)", "\xAE\x61\xA4\x48", std::string("家人")},
      {"mixed", "@\xAE\x61\xA4\x48 \xA5\xCD\xAC\xA1\n", std::string("@家人 生活\n")},
      {"lead byte at the end", "\xAE\x61\xA4", std::nullopt},
      {"trail byte 0x7F", "\xA4\x7F", std::nullopt},
      {"trail byte out of range", "\xA4\x20", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(big5_to_utf8(c.bytes), c.utf8) << c.what;
  }
}

}  // namespace
}  // namespace lingban
