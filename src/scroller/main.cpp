// SPDX-License-Identifier: MIT
#include "frames.h"
#include "host/program.h"
#include "intro.h"
#include "scroll.h"
#include "show.h"

using namespace intro;

namespace {

void write_line_feeds(int n) {
  for (int i = 0; i < n; ++i) host::console_write("\n");
}

}  // namespace

int main() {
  host::set_window_title("quorvel");  // the intro's name rather than the executable's
  // Pushes earlier text off a 25-row screen.
  write_line_feeds(25);
  scroller::write_frame(scroller::greeting_line);
  host::console_write("you should have a dx/2 dx/4 pentium to view this intro\n");
  host::console_write("\npress enter to start....!");
  host::getch();

  // The mode is set first because a BIOS mode set loads the default palette, which would undo the
  // star colours from initstars.
  vga();
  loadabc();
  initstars();

  scroller::feed_state feed;
  // Keys are looked for only between passes, so at least one pass runs.
  do scroller::pass(feed);
  while (!host::kbhit());

  textmodus();
  write_line_feeds(25);
  scroller::write_frame(scroller::farewell_line);
  return 0;
}
