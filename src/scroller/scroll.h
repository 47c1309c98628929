// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The bottom-line scroller: the message moves one pixel left through rows 190-199 every pass,
// and a new character enters at x = 310 every ninth pass.
namespace scroller {

constexpr int text_size = 3800;

// The palette entry every graphics text is drawn in: the band's and the header's.
constexpr int16_t text_colour = 33;

// The message, ended by '<'; the bytes after the terminator are zero.
extern char text[text_size];

// The feed's state: the next character to enter and the passes since the last one entered.
struct feed_state {
  int16_t ii = 0;
  int16_t jj = 9;  // 9 or more: the first character enters in the first pass
};

// Run first in every pass: every ninth pass the next character enters, after the last one the
// first.
void feed(feed_state& state);

// Draws one character at the band's entry point.
void setbs(char bst);

// Shifts the band one pixel left; column 319 takes in what lies just past the row (colour 0).
void scrollweiter();

}  // namespace scroller
