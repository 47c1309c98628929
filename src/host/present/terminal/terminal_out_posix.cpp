// SPDX-License-Identifier: MIT
#include <sys/ioctl.h>
#include <unistd.h>

#include "present/terminal/terminal_out.h"

namespace host {

bool stdout_terminal_size(int& columns, int& rows) {
  if (!isatty(STDOUT_FILENO)) return false;
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0) {
    columns = ws.ws_col;
    rows = ws.ws_row;
  } else {
    columns = rows = 0;
  }
  return true;
}

bool terminal_display_offered(std::string&) { return true; }

}  // namespace host
