#include <cstdint>

#include "frames.h"
#include "intro.h"

using namespace intro;

namespace {

void write_line_feeds(int n) {
  for (int i = 0; i < n; ++i) host::console_write("\n");
}

// Entry 33 colours all graphics text: red falls as blue climbs, one step a pass, 64 passes a cycle.
void cycle_text_colour() {
  int16_t b = getpalb(33);
  pal(33, 64 - getpalb(33), 0, b + 1);
}

}  // namespace

int main() {
  write_line_feeds(25);
  scroller::write_frame(scroller::greeting_line);
  host::console_write("you should have a dx/2 dx/4 pentium to view this intro\n");
  host::console_write("\npress enter to start....!");
  host::getch();

  vga();

  int16_t jj = 0;
  do {
    ++jj;
    waitraytrace();
    cycle_text_colour();
  } while (!host::kbhit());

  textmodus();
  write_line_feeds(25);
  scroller::write_frame(scroller::farewell_line);
  return 0;
}
