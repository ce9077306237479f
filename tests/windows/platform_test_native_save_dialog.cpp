// The system's own save dialog on Windows: the common item dialog on its own thread, answered
// here by pressing its buttons through window messages. Under Wine it needs a display (the
// window check runs it under Xvfb); without one it is skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/native_save_dialog.h"

namespace lingban {
namespace {

namespace fs = std::filesystem;

// Under Wine without an X display no dialog can be shown.
bool no_display() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const bool wine = ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
  return wine && std::getenv("DISPLAY") == nullptr;
}

// A fresh folder for one test, removed again when dropped.
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    path = fs::temp_directory_path() / fs::u8path("lingban 存檔對話框 " + std::to_string(GetCurrentProcessId()));
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string utf8(const fs::path& p) {
  const std::u8string u = p.u8string();
  return std::string(u.begin(), u.end());
}

// The dialog's window once it is shown (found by its title), or null after a minute.
HWND wait_for_window(const wchar_t* title) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  while (std::chrono::steady_clock::now() < give_up) {
    if (HWND w = FindWindowW(nullptr, title)) {
      if (IsWindowVisible(w)) return w;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return nullptr;
}

// Polls until the dialog answers (a minute at most).
NativeSaveDialog::State wait_for_answer(NativeSaveDialog& dialog, std::string& chosen) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(1);
  NativeSaveDialog::State state = NativeSaveDialog::State::Running;
  while (state == NativeSaveDialog::State::Running && std::chrono::steady_clock::now() < give_up) {
    state = dialog.poll(chosen);
    if (state == NativeSaveDialog::State::Running) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return state;
}

// "存檔" with the suggested name: the answer is the full path in the starting folder, in UTF-8.
TEST(NativeSaveDialog, SaveGivesTheSuggestedNameInTheStartingFolder) {
  ASSERT_TRUE(native_save_dialog_available());
  if (no_display()) GTEST_SKIP() << "Wine without a display";
  ScratchFolder dir;
  NativeSaveDialog dialog;
  ASSERT_EQ(dialog.start({"存成圖片 PNG 測試", "PNG 圖片", "png", "靈板字盤.png", utf8(dir.path)}), "");
  EXPECT_TRUE(dialog.running());
  EXPECT_EQ(dialog.start({"另一個", "PNG 圖片", "png", "b.png", ""}), "對話框已經開著");
  HWND window = wait_for_window(L"存成圖片 PNG 測試");
  ASSERT_NE(window, nullptr) << "the dialog never showed";
  PostMessageW(window, WM_COMMAND, IDOK, 0);
  std::string chosen;
  ASSERT_EQ(wait_for_answer(dialog, chosen), NativeSaveDialog::State::Chosen);
  EXPECT_EQ(fs::u8path(chosen), dir.path / fs::u8path("靈板字盤.png"));
  EXPECT_FALSE(dialog.running());
}

// Closing the dialog from the window's side (the window closes while it is open) is a cancel.
TEST(NativeSaveDialog, CancelClosesAnOpenDialog) {
  if (no_display()) GTEST_SKIP() << "Wine without a display";
  NativeSaveDialog dialog;
  ASSERT_EQ(dialog.start({"存成 PDF 測試", "PDF", "pdf", "a.pdf", ""}), "");
  ASSERT_NE(wait_for_window(L"存成 PDF 測試"), nullptr);
  dialog.cancel();
  EXPECT_FALSE(dialog.running());
  EXPECT_EQ(FindWindowW(nullptr, L"存成 PDF 測試"), nullptr);
  // And a new one opens after it.
  ASSERT_EQ(dialog.start({"存成 PDF 測試", "PDF", "pdf", "a.pdf", ""}), "");
  HWND window = wait_for_window(L"存成 PDF 測試");
  ASSERT_NE(window, nullptr);
  PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
  std::string chosen;
  EXPECT_EQ(wait_for_answer(dialog, chosen), NativeSaveDialog::State::Cancelled);
  EXPECT_EQ(chosen, "");
}

}  // namespace
}  // namespace lingban
