#pragma once
#include <cstdint>

// The graphics show: what one pass of the frame loop draws.
namespace scroller {

struct header_text {
  int16_t x, y;
  const char* text;
};

// Drawn every pass in colour 33, in this order: name, homepage, e-mail.
extern const header_text header_texts[3];

// Entry 33 colours all graphics text: red falls as blue climbs, one step a pass, 64 passes a cycle.
void cycle_text_colour();

}  // namespace scroller
