// SPDX-License-Identifier: MIT
// Frames to the terminal on stdout on Windows. A console takes a frame at once, as UTF-16
// (WriteConsoleW, whatever its code page), its escape sequences drawn by the console itself; a
// file never waits; a pipe's reader can make a write wait here, as Windows has no write that
// gives up on a full anonymous pipe.
#include <io.h>
#include <windows.h>

#include <string>

#include "board/windows_text.h"
#include "present/terminal/terminal_writer.h"

namespace host {

void terminal_writer::open_output() { fd_ = 1; }

void terminal_writer::close_output() {}

// A write here waits until it is done: there is never a frame left to wait for.
bool terminal_writer::wait_writable(int64_t) { return false; }

// A console or pipe gone is seen by the write that fails.
bool terminal_writer::hung_up() { return false; }

terminal_writer::wrote terminal_writer::write_some(const char* from, size_t left, size_t& n) {
  if (screen_up_ && !screen_up_()) return wrote::screen_down;
  HANDLE h = HANDLE(_get_osfhandle(1));
  DWORD mode = 0;
  if (GetConsoleMode(h, &mode)) {
    std::wstring wide = wide_of(from, left);
    for (size_t at = 0; at < wide.size();) {
      DWORD written = 0;
      if (!WriteConsoleW(h, wide.data() + at, DWORD(wide.size() - at), &written, nullptr) ||
          written == 0)
        return wrote::gone;
      at += written;
    }
    n = left;
    return wrote::some;
  }
  DWORD written = 0;
  if (!WriteFile(h, from, DWORD(left), &written, nullptr) || written == 0) return wrote::gone;
  n = written;
  return wrote::some;
}

}  // namespace host
