// SPDX-License-Identifier: MIT
#include <sys/ioctl.h>
#include <unistd.h>

#include "present/terminal/terminal_out.h"

namespace host {

// Asks the terminal driver for stdout's window size, in cells or pixels. If the query fails on a
// terminal, the cell size is reported as 0 by 0 with true, while the pixel size gives false.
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

bool stdout_terminal_pixels(int& width, int& height) {
  winsize ws{};
  if (!isatty(STDOUT_FILENO) || ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return false;
  width = ws.ws_xpixel;
  height = ws.ws_ypixel;
  // Zero in either field counts as unknown.
  return width > 0 && height > 0;
}

bool terminal_display_offered(std::string&) { return true; }

}  // namespace host
