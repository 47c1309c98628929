// SPDX-License-Identifier: MIT
// Standard output on Windows: a console takes the text as UTF-16 (WriteConsoleW, whatever code
// page the console is set to); a pipe or a file takes the bytes as they are.
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <string>

#include "board/windows_text.h"
#include "dos/console_out.h"

namespace host {
namespace {

// The start of a UTF-8 character cut off at the end of the last write, for the next.
std::string carried;

size_t utf8_length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// How many bytes at the end of `s` begin a character that is not complete yet.
size_t incomplete_tail(const std::string& s) {
  for (size_t back = 1; back <= 3 && back <= s.size(); ++back) {
    unsigned char c = static_cast<unsigned char>(s[s.size() - back]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte: look further back
    return c >= 0xC0 && utf8_length(c) > back ? back : 0;
  }
  return 0;
}

long to_console(HANDLE h, const char* p, size_t n) {
  std::string text = carried + std::string(p, n);
  size_t tail = incomplete_tail(text);
  carried = text.substr(text.size() - tail);
  text.resize(text.size() - tail);
  std::wstring wide = wide_of(text);
  DWORD written = 0;
  if (!wide.empty() && !WriteConsoleW(h, wide.data(), DWORD(wide.size()), &written, nullptr)) {
    errno = EIO;
    return -1;
  }
  return long(n);
}

}  // namespace

long console_out_write(const char* p, size_t n) {
  // The C library's descriptor 1, which follows a redirection made with _dup2 or freopen.
  HANDLE h = HANDLE(_get_osfhandle(1));
  DWORD mode = 0;
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return long(n);  // no output: as /dev/null
  if (GetConsoleMode(h, &mode)) return to_console(h, p, n);
  DWORD written = 0;
  if (!WriteFile(h, p, DWORD(n), &written, nullptr)) {
    DWORD error = GetLastError();
    errno = error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA ? EPIPE : EIO;
    return -1;
  }
  return long(written);
}

}  // namespace host
