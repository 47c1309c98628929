// SPDX-License-Identifier: MIT
#include <io.h>
#include <windows.h>

#include "present/terminal/terminal_out.h"

namespace host {
namespace {

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
constexpr DWORD ENABLE_VIRTUAL_TERMINAL_PROCESSING = 0x0004;
#endif

HANDLE output() { return HANDLE(_get_osfhandle(1)); }

}  // namespace

bool stdout_terminal_size(int& columns, int& rows) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(output(), &info)) return false;
  columns = info.srWindow.Right - info.srWindow.Left + 1;
  rows = info.srWindow.Bottom - info.srWindow.Top + 1;
  return true;
}

// A console tells its size in cells only.
bool stdout_terminal_pixels(int&, int&) { return false; }

bool terminal_display_offered(std::string& why) {
  DWORD mode = 0;
  HANDLE h = output();
  if (!GetConsoleMode(h, &mode)) return true;  // a pipe or a file takes the bytes as they come
  // Tried, and put back: the show's screen turns it on while it is up (dos/terminal_windows.cpp).
  if (!SetConsoleMode(h, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    why = "this console does not take the terminal's escape sequences";
    return false;
  }
  SetConsoleMode(h, mode);
  return true;
}

}  // namespace host
