// No system save dialog in-process here: the window uses the desktop's dialog program or its own.
#include "platform/native_save_dialog.h"

namespace lingban {

struct NativeSaveDialog::Run {};

bool native_save_dialog_available() { return false; }

NativeSaveDialog::NativeSaveDialog() = default;
NativeSaveDialog::~NativeSaveDialog() = default;

ErrorText NativeSaveDialog::start(const NativeSaveRequest&) { return "這個系統沒有內建的存檔對話框"; }

NativeSaveDialog::State NativeSaveDialog::poll(std::string&) { return State::Failed; }

bool NativeSaveDialog::running() const { return false; }

void NativeSaveDialog::cancel() {}

}  // namespace lingban
