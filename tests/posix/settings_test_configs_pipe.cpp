// Saved configurations and named pipes: a pipe in the configurations folder never holds the
// window up.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "settings/saved_configs.h"
#include "test_support.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// A named pipe in the folder is listed like a file; loading it says so at once instead of
// waiting for a writer.
TEST(SavedConfigsPipe, LoadingAPipeSaysSoAtOnce) {
  test::TempDir tmp;
  const fs::path folder = tmp.path() / test::u8("配置");
  fs::create_directories(folder);
  const fs::path fifo = folder / test::u8("管.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  ConfigLoadResult piped;
  ASSERT_TRUE(test::returns_within(std::chrono::seconds(30), {fifo}, [&] { piped = load_config(tmp.path(), "管"); }));
  EXPECT_FALSE(piped.settings.has_value());
  EXPECT_EQ(piped.message, "讀不到配置「管」");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace lingban
