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

void terminal_writer::open() {
  if (fd_ >= 0) return;
  broken_ = false;
  frame_.clear();
  done_ = 0;
  sent_ = bytes_ = 0;
  fd_ = 1;
}

bool terminal_writer::finish(int64_t) {
  if (fd_ < 0) return false;
  flush();
  return !broken_;
}

void terminal_writer::close(int64_t limit_ns) {
  if (fd_ < 0) return;
  finish(limit_ns);
  abandon();
}

void terminal_writer::abandon() {
  fd_ = -1;
  frame_.clear();
  done_ = 0;
}

void terminal_writer::send() {
  done_ = 0;
  if (frame_.empty()) return;
  ++sent_;
  flush();
}

bool terminal_writer::flush() {
  if (screen_up_ && !screen_up_()) {
    frame_.clear();  // the rest would land on the console's own screen
    done_ = 0;
  }
  HANDLE h = HANDLE(_get_osfhandle(1));
  DWORD mode = 0;
  if (busy() && !broken_ && fd_ >= 0 && GetConsoleMode(h, &mode)) {
    const char* from = frame_.data() + done_;
    int left = int(frame_.size() - done_);
    std::wstring wide = wide_of(from, size_t(left));
    for (size_t at = 0; at < wide.size() && !broken_;) {
      DWORD written = 0;
      if (!WriteConsoleW(h, wide.data() + at, DWORD(wide.size() - at), &written, nullptr) ||
          written == 0)
        broken_ = true;
      at += written;
    }
    bytes_ += left;
    done_ = frame_.size();
  }
  while (busy() && !broken_ && fd_ >= 0) {
    DWORD n = 0;
    DWORD left = DWORD(frame_.size() - done_);
    if (WriteFile(h, frame_.data() + done_, left, &n, nullptr) && n > 0) {
      done_ += n;
      bytes_ += n;
    } else {
      broken_ = true;  // the terminal is gone; the show goes on without it
    }
  }
  if (!busy()) frame_.clear();
  return !busy();
}

}  // namespace host
