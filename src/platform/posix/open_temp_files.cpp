#include "platform/open_temp_files.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace lingban {

namespace {

constexpr int SLOTS = 32;
constexpr size_t PATH_BYTES = 4096;

// A slot is free (0), being filled (1) or holds a noted path (2). The handler reads only the
// noted ones, so a half-copied path is never removed.
enum : int { FREE = 0, FILLING = 1, NOTED = 2 };

struct Slot {
  std::atomic<int> state{FREE};
  char path[PATH_BYTES];
};

Slot slots[SLOTS];

static_assert(std::atomic<int>::is_always_lock_free, "the signal handler reads the slot states");

extern "C" void remove_temp_files_and_end(int sig) {
  const int saved = errno;
  (void)remove_noted_temp_files();
  // SA_RESETHAND restored the default action; the signal is delivered again when the handler
  // returns (it is blocked while the handler runs), ending the process as without the handler.
  (void)::raise(sig);
  errno = saved;
}

void install_for(int sig) {
  struct sigaction old {};
  if (::sigaction(sig, nullptr, &old) != 0) return;
  if (old.sa_handler == SIG_IGN) return;
  struct sigaction act {};
  act.sa_handler = remove_temp_files_and_end;
  sigemptyset(&act.sa_mask);
  act.sa_flags = SA_RESETHAND;
  (void)::sigaction(sig, &act, nullptr);
}

}  // namespace

int note_temp_file(const char* path) {
  const size_t n = std::strlen(path);
  if (n >= PATH_BYTES) return -1;
  for (int i = 0; i < SLOTS; ++i) {
    int expected = FREE;
    if (!slots[i].state.compare_exchange_strong(expected, FILLING)) continue;
    std::memcpy(slots[i].path, path, n + 1);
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
    if (::unlink(s.path) == 0) ++removed;
    s.state.store(FREE);
  }
  return removed;
}

void install_temp_file_cleanup() {
  install_for(SIGTERM);
  install_for(SIGINT);
  (void)::signal(SIGXFSZ, SIG_IGN);
  (void)::signal(SIGPIPE, SIG_IGN);
}

}  // namespace lingban
