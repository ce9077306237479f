#include "platform/child_process.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/windows/wide_text.h"

namespace lingban {

namespace {

HANDLE handle_of(std::intptr_t h) { return reinterpret_cast<HANDLE>(h); }

// One argument as the C runtime's command-line splitter reads it back: quoted when it is empty
// or holds a blank or a quote; inside quotes, backslashes are doubled only before a quote and
// before the closing quote.
void append_quoted(std::wstring& line, std::wstring_view arg) {
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    line.append(arg);
    return;
  }
  line.push_back(L'"');
  size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      line.append(backslashes * 2 + 1, L'\\');
    } else {
      line.append(backslashes, L'\\');
    }
    backslashes = 0;
    line.push_back(c);
  }
  line.append(backslashes * 2, L'\\');
  line.push_back(L'"');
}

bool ends_with_ascii_i(std::wstring_view s, std::wstring_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i) {
    wchar_t c = s[s.size() - tail.size() + i];
    if (c >= L'A' && c <= L'Z') c = wchar_t(c - L'A' + L'a');
    if (c != tail[i]) return false;
  }
  return true;
}

// Exit statuses from 0xC0000000 up are NTSTATUS errors: a crash, or Ctrl-C (0xC000013A).
bool abnormal_status(DWORD code) { return code >= 0xC0000000u; }

}  // namespace

bool is_executable_file(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return false;
  const std::wstring name = file.filename().wstring();
  for (std::wstring_view ext : {L".exe", L".com", L".bat", L".cmd"}) {
    if (ends_with_ascii_i(name, ext)) return true;
  }
  return false;
}

ChildProcess::~ChildProcess() { terminate(); }

void ChildProcess::close_pipe() {
  if (fd_ != -1) ::CloseHandle(handle_of(fd_));
  fd_ = -1;
}

void ChildProcess::terminate() {
  if (pid_ > 0) {
    ::TerminateProcess(handle_of(pid_), 1);
    ::CloseHandle(handle_of(pid_));
    pid_ = -1;
  }
  close_pipe();
}

void ChildProcess::detach() {
  // Windows needs no reaping: closing the handle lets the process go its own way.
  if (pid_ > 0) {
    ::CloseHandle(handle_of(pid_));
    pid_ = -1;
  }
  close_pipe();
}

int ChildProcess::start(const std::vector<std::string>& args, const ChildOptions& options) {
  if (args.empty()) return EINVAL;
  terminate();
  output_.clear();

  std::wstring line;
  for (const std::string& a : args) {
    if (!line.empty()) line.push_back(L' ');
    append_quoted(line, win::widen(a));
  }
  const std::wstring program = win::widen(args[0]);

  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE null_in = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
  HANDLE null_out = INVALID_HANDLE_VALUE;
  HANDLE read_end = nullptr, write_end = nullptr;
  HANDLE out = nullptr, err = nullptr;
  const auto close_all = [&] {
    for (HANDLE h : {null_in, null_out, write_end}) {
      if (h != nullptr && h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
    }
  };
  if (null_in == INVALID_HANDLE_VALUE) return win::last_errno();
  if (options.capture_output) {
    null_out = ::CreateFileW(L"NUL", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    if (null_out == INVALID_HANDLE_VALUE || !::CreatePipe(&read_end, &write_end, &inherit, 0)) {
      const int e = win::last_errno();
      close_all();
      return e;
    }
    ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    out = write_end;
    err = null_out;
  } else {
    // Shared with this program: duplicates that the child may inherit.
    const HANDLE self = ::GetCurrentProcess();
    HANDLE own_out = ::GetStdHandle(STD_OUTPUT_HANDLE), own_err = ::GetStdHandle(STD_ERROR_HANDLE);
    if (own_out == nullptr || own_out == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(self, own_out, self, &write_end, 0, TRUE, DUPLICATE_SAME_ACCESS))
      write_end = nullptr;
    if (own_err == nullptr || own_err == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(self, own_err, self, &null_out, 0, TRUE, DUPLICATE_SAME_ACCESS))
      null_out = INVALID_HANDLE_VALUE;
    out = write_end;
    err = null_out == INVALID_HANDLE_VALUE ? nullptr : null_out;
  }

  // Exactly these handles go to the child, even when another thread starts a program meanwhile.
  HANDLE inherited[3];
  DWORD count = 0;
  for (HANDLE h : {null_in, out, err}) {
    if (h != nullptr && h != INVALID_HANDLE_VALUE) inherited[count++] = h;
  }
  SIZE_T attr_size = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attr_size);
  std::vector<unsigned char> attr_bytes(attr_size);
  auto* attrs = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attr_bytes.data());
  const bool have_list = ::InitializeProcThreadAttributeList(attrs, 1, 0, &attr_size) &&
                         ::UpdateProcThreadAttribute(attrs, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                                     count * sizeof(HANDLE), nullptr, nullptr);

  STARTUPINFOEXW info{};
  info.StartupInfo.cb = sizeof info;
  info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  info.StartupInfo.hStdInput = null_in;
  info.StartupInfo.hStdOutput = out;
  info.StartupInfo.hStdError = err;
  if (have_list) info.lpAttributeList = attrs;
  PROCESS_INFORMATION pi{};
  const BOOL started = ::CreateProcessW(options.search_path ? nullptr : program.c_str(), line.data(), nullptr, nullptr,
                                        TRUE, have_list ? EXTENDED_STARTUPINFO_PRESENT : 0, nullptr, nullptr,
                                        &info.StartupInfo, &pi);
  const int e = started ? 0 : win::last_errno();
  if (have_list) ::DeleteProcThreadAttributeList(attrs);
  close_all();
  if (!started) {
    if (read_end != nullptr) ::CloseHandle(read_end);
    return e;
  }
  ::CloseHandle(pi.hThread);
  pid_ = reinterpret_cast<std::intptr_t>(pi.hProcess);
  if (read_end != nullptr) fd_ = reinterpret_cast<std::intptr_t>(read_end);
  return 0;
}

ChildStatus ChildProcess::poll() {
  if (pid_ <= 0) return {ChildStatus::Kind::Lost, 0};
  // Drain what the program wrote so far, so it never blocks on a full pipe; only what is there
  // is read, so this never waits.
  const auto drain = [this] {
    char buf[4096];
    while (fd_ != -1) {
      DWORD available = 0;
      if (!::PeekNamedPipe(handle_of(fd_), nullptr, 0, nullptr, &available, nullptr)) {
        close_pipe();  // the program and everything it started closed their end
        break;
      }
      if (available == 0) break;
      DWORD n = 0;
      if (!::ReadFile(handle_of(fd_), buf, DWORD(std::min<size_t>(available, sizeof buf)), &n, nullptr) || n == 0) {
        close_pipe();
        break;
      }
      output_.append(buf, n);
    }
  };
  drain();
  if (::WaitForSingleObject(handle_of(pid_), 0) == WAIT_TIMEOUT) return {ChildStatus::Kind::Running, 0};
  DWORD code = 0;
  const bool known = ::GetExitCodeProcess(handle_of(pid_), &code);
  ::CloseHandle(handle_of(pid_));
  pid_ = -1;
  // Whatever is still in the pipe after the exit.
  drain();
  close_pipe();
  if (!known) return {ChildStatus::Kind::Lost, 0};
  if (abnormal_status(code)) return {ChildStatus::Kind::Abnormal, 0};
  return {ChildStatus::Kind::Exited, static_cast<int>(code)};
}

}  // namespace lingban
