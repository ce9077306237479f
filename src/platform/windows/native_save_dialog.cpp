// The save dialog on Windows: the common item dialog (IFileSaveDialog) on a thread of its own.
#include "platform/native_save_dialog.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <shobjidl.h>

#include <atomic>
#include <mutex>
#include <system_error>
#include <thread>

#include "platform/windows/wide_text.h"

namespace lingban {

using win::narrow;
using win::widen;

namespace {

// Releases a COM interface when the scope ends.
template <class T>
struct ComPtr {
  T* p = nullptr;
  ~ComPtr() {
    if (p != nullptr) p->Release();
  }
  T** out() { return &p; }
  T* operator->() const { return p; }
};

BOOL CALLBACK close_window(HWND window, LPARAM) {
  PostMessageW(window, WM_CLOSE, 0, 0);
  return TRUE;
}

}  // namespace

struct NativeSaveDialog::Run {
  std::thread thread;
  std::atomic<DWORD> thread_id{0};
  std::atomic<bool> closing{false};
  std::mutex mutex;
  State state = State::Running;  // guarded by mutex
  std::string chosen;            // guarded by mutex

  struct Answer {
    State state = State::Failed;
    std::string path;
  };

  void finish(Answer answer) {
    std::lock_guard<std::mutex> lock(mutex);
    state = answer.state;
    chosen = std::move(answer.path);
  }

  // The dialog's whole life, on its own thread.
  void show(const NativeSaveRequest& request, HWND owner) {
    thread_id = GetCurrentThreadId();
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    if (FAILED(init)) {
      finish({State::Failed, {}});
      return;
    }
    finish(ask(request, owner));
    CoUninitialize();
  }

  Answer ask(const NativeSaveRequest& request, HWND owner) {
    ComPtr<IFileSaveDialog> dialog;
    if (FAILED(CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileSaveDialog,
                                reinterpret_cast<void**>(dialog.out())))) {
      return {State::Failed, {}};
    }
    FILEOPENDIALOGOPTIONS options = 0;
    dialog->GetOptions(&options);
    dialog->SetOptions(options | FOS_OVERWRITEPROMPT | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST |
                       FOS_NOREADONLYRETURN);
    const std::wstring filter_name = widen(request.filter_name);
    const std::wstring pattern = L"*." + widen(request.extension);
    const COMDLG_FILTERSPEC filter{filter_name.c_str(), pattern.c_str()};
    dialog->SetFileTypes(1, &filter);
    dialog->SetFileTypeIndex(1);
    dialog->SetDefaultExtension(widen(request.extension).c_str());
    if (!request.title.empty()) dialog->SetTitle(widen(request.title).c_str());
    if (!request.file_name.empty()) dialog->SetFileName(widen(request.file_name).c_str());
    if (!request.folder.empty()) {
      ComPtr<IShellItem> folder;
      if (SUCCEEDED(SHCreateItemFromParsingName(widen(request.folder).c_str(), nullptr, IID_IShellItem,
                                                reinterpret_cast<void**>(folder.out())))) {
        dialog->SetFolder(folder.p);
      }
    }
    if (closing) return {State::Cancelled, {}};
    const HRESULT shown = dialog->Show(owner);
    if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED)) return {State::Cancelled, {}};
    if (FAILED(shown)) return {State::Failed, {}};
    ComPtr<IShellItem> result;
    if (FAILED(dialog->GetResult(result.out()))) return {State::Failed, {}};
    wchar_t* path = nullptr;
    if (FAILED(result->GetDisplayName(SIGDN_FILESYSPATH, &path)) || path == nullptr) return {State::Failed, {}};
    std::string utf8 = narrow(path);
    CoTaskMemFree(path);
    if (utf8.empty()) return {State::Failed, {}};
    return {State::Chosen, std::move(utf8)};
  }
};

bool native_save_dialog_available() { return true; }

NativeSaveDialog::NativeSaveDialog() = default;
NativeSaveDialog::~NativeSaveDialog() { cancel(); }

ErrorText NativeSaveDialog::start(const NativeSaveRequest& request) {
  if (running()) return "對話框已經開著";
  // The window that asks owns the dialog: it stays disabled beneath it until the answer.
  HWND owner = GetActiveWindow();
  auto run = std::make_unique<Run>();
  try {
    Run* r = run.get();
    run->thread = std::thread([r, request, owner] { r->show(request, owner); });
  } catch (const std::system_error& e) {
    return error_text(e.code());
  }
  run_ = std::move(run);
  return {};
}

NativeSaveDialog::State NativeSaveDialog::poll(std::string& chosen) {
  if (!run_) return State::Failed;
  State state;
  {
    std::lock_guard<std::mutex> lock(run_->mutex);
    state = run_->state;
    if (state == State::Chosen) chosen = run_->chosen;
  }
  if (state != State::Running) {
    run_->thread.join();
    run_.reset();
  }
  return state;
}

bool NativeSaveDialog::running() const { return run_ != nullptr; }

void NativeSaveDialog::cancel() {
  if (!run_) return;
  run_->closing = true;
  // The dialog's windows belong to its thread; closing them is pressing Cancel. Until the
  // dialog exists there is nothing to close yet, so this repeats until the thread has ended.
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(run_->mutex);
      if (run_->state != State::Running) break;
    }
    if (const DWORD id = run_->thread_id; id != 0) EnumThreadWindows(id, close_window, 0);
    // The closing dialog gives its owner back with messages sent to this thread's windows:
    // let them through while waiting, or both threads would wait for each other.
    MSG msg;
    PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    Sleep(5);
  }
  run_->thread.join();
  run_.reset();
}

}  // namespace lingban
