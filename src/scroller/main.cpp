#include "frames.h"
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
  write_line_feeds(25);
  scroller::write_frame(scroller::greeting_line);
  host::console_write("you should have a dx/2 dx/4 pentium to view this intro\n");
  host::console_write("\npress enter to start....!");
  host::getch();

  vga();
  loadabc();
  initstars();

  // Stars come before the scroll and the header texts, so the texts drawn last always show whole.
  scroller::feed_state feed;
  do {
    scroller::feed(feed);
    ++feed.jj;
    waitraytrace();
    setstarsfalldown();
    scroller::scrollweiter();
    for (const scroller::header_text& t : scroller::header_texts) puttxt(t.x, t.y, t.text, 33);
    scroller::cycle_text_colour();
  } while (!host::kbhit());

  textmodus();
  write_line_feeds(25);
  scroller::write_frame(scroller::farewell_line);
  return 0;
}
