// The system's own save dialog where there is none (this system): the window falls back to the
// desktop's dialog program or its own.
#include <gtest/gtest.h>

#include <string>

#include "platform/native_save_dialog.h"

namespace lingban {
namespace {

TEST(NativeSaveDialog, NoneOnThisSystem) {
  EXPECT_FALSE(native_save_dialog_available());
  NativeSaveDialog dialog;
  EXPECT_EQ(dialog.start({"存成圖片 PNG", "PNG 圖片", "png", "a.png", "/tmp"}), "這個系統沒有內建的存檔對話框");
  EXPECT_FALSE(dialog.running());
  std::string chosen;
  EXPECT_EQ(dialog.poll(chosen), NativeSaveDialog::State::Failed);
  EXPECT_EQ(chosen, "");
}

}  // namespace
}  // namespace lingban
