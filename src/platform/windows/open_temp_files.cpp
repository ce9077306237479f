#include "platform/open_temp_files.h"

#include <windows.h>

#include <atomic>
#include <cstring>

namespace lingban {

namespace {

constexpr int SLOTS = 32;
constexpr size_t PATH_CHARS = 4096;

// A slot is free (0), being filled (1) or holds a noted path (2). The handler reads only the
// noted ones, so a half-copied path is never removed.
enum : int { FREE = 0, FILLING = 1, NOTED = 2 };

struct Slot {
  std::atomic<int> state{FREE};
  wchar_t path[PATH_CHARS];
};

Slot slots[SLOTS];

// Windows calls this on a thread of its own when the console is closed or Ctrl-C, Ctrl-Break,
// a log-off or a shut-down arrives: the files go, then the next handler (Windows' own, which
// ends the process with the usual status) runs.
BOOL WINAPI remove_temp_files_on_console_event(DWORD) {
  (void)remove_noted_temp_files();
  return FALSE;
}

}  // namespace

int note_temp_file(const char* path) {
  const size_t n = std::strlen(path);
  if (n >= PATH_CHARS) return -1;
  for (int i = 0; i < SLOTS; ++i) {
    int expected = FREE;
    if (!slots[i].state.compare_exchange_strong(expected, FILLING)) continue;
    // UTF-8 to UTF-16 straight into the slot: no allocation.
    const int w = n == 0 ? 0 : ::MultiByteToWideChar(CP_UTF8, 0, path, int(n), slots[i].path, int(PATH_CHARS - 1));
    if (n != 0 && w <= 0) {
      slots[i].state.store(FREE);
      return -1;
    }
    slots[i].path[w] = L'\0';
    slots[i].state.store(NOTED);
    return i;
  }
  return -1;
}

void forget_temp_file(int slot) {
  if (slot < 0 || slot >= SLOTS) return;
  slots[slot].state.store(FREE);
}

int remove_noted_temp_files() {
  int removed = 0;
  for (Slot& s : slots) {
    int expected = NOTED;
    if (!s.state.compare_exchange_strong(expected, FILLING)) continue;
    if (::DeleteFileW(s.path)) ++removed;
    s.state.store(FREE);
  }
  return removed;
}

void install_temp_file_cleanup() {
  static std::atomic<bool> installed{false};
  if (installed.exchange(true)) return;
  (void)::SetConsoleCtrlHandler(remove_temp_files_on_console_event, TRUE);
}

}  // namespace lingban
