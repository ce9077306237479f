// The home folder as the environment names it, and the local clock.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "platform/home_folder.h"
#include "platform/local_time.h"

namespace lingban {
namespace {

// Runs home_folder against a table of HOME values, changing the real variable and putting it back
// at the end, then checks that the local clock's fields lie in their calendar ranges.
TEST(HomeFolder, OnlyAnAbsoluteHomeCounts) {
  const char* saved = std::getenv("HOME");
  // The text is copied because setenv may invalidate the pointer from getenv.
  const std::optional<std::string> before = saved ? std::optional<std::string>(saved) : std::nullopt;
  struct Case {
    const char* value;  // nullptr: unset
    std::optional<std::filesystem::path> want;
  };
  const Case cases[] = {
      {"/home/雲箋", std::filesystem::path("/home/雲箋")},
      {"/", std::filesystem::path("/")},
      {"home/user", std::nullopt},
      {"", std::nullopt},
      {nullptr, std::nullopt},
  };
  for (const Case& c : cases) {
    if (c.value) {
      setenv("HOME", c.value, 1);
    } else {
      unsetenv("HOME");
    }
    EXPECT_EQ(home_folder(), c.want) << (c.value ? c.value : "(unset)");
  }
  // An originally unset HOME must end up unset, not empty.
  if (before) {
    setenv("HOME", before->c_str(), 1);
  } else {
    unsetenv("HOME");
  }
}

TEST(LocalTime, NowIsAPlausibleBrokenDownTime) {
  const std::tm t = local_time_now();
  // tm_year counts from 1900, so a zeroed structure would give 1900 and fail.
  EXPECT_GE(t.tm_year + 1900, 2024);
  EXPECT_GE(t.tm_mon, 0);
  EXPECT_LE(t.tm_mon, 11);
  EXPECT_GE(t.tm_mday, 1);
  EXPECT_LE(t.tm_mday, 31);
}

}  // namespace
}  // namespace lingban
