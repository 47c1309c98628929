// SPDX-License-Identifier: MIT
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

struct feed_state;

// One pass of the frame loop, in its order: the feed, the pass count, the retrace wait, the stars,
// the scroll, the header texts, the colour step. The key test that ends the loop is the caller's.
void pass(feed_state& feed);

// Entry 33 colours all graphics text: red falls as blue climbs, one step a pass, 64 passes a cycle.
void cycle_text_colour();

}  // namespace scroller
