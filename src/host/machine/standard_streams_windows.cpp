// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "machine/standard_streams.h"

namespace host {
namespace {

bool is_console(DWORD which) {
  DWORD mode = 0;
  HANDLE h = GetStdHandle(which);
  // GetConsoleMode fails for a file or a pipe, so a redirected stream counts as no console.
  return h && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

}  // namespace

void fill_standard_descriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    // -2 marks a standard descriptor with no stream behind it; its number may still be taken, so
    // _open can return another and _dup2 puts NUL here.
    if (_get_osfhandle(fd) == -1 || _get_osfhandle(fd) == -2) {
      int null = _open("NUL", _O_RDWR | _O_BINARY);
      if (null >= 0 && null != fd) {
        _dup2(null, fd);
        _close(null);
      }
    }
    _setmode(fd, _O_BINARY);
  }
}

bool stdout_is_terminal() { return is_console(STD_OUTPUT_HANDLE); }
bool stderr_is_terminal() { return is_console(STD_ERROR_HANDLE); }

}  // namespace host
