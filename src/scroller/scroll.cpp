// SPDX-License-Identifier: MIT
#include "scroll.h"

#include "intro.h"

namespace scroller {

// Holds the message and moves it through a band of pixels: feed() puts the next glyph in at the
// right, and scrollweiter() shifts the band left.
char text[text_size] = {
#include "message.inc"
};

namespace {

constexpr int16_t entry_x = 310, band_top = 190, band_bottom = 199;
constexpr int16_t passes_per_character = 9;  // 8 columns of glyph and a 1-column gap

}  // namespace

void feed(feed_state& state) {
  if (state.jj < passes_per_character) return;
  char bst = text[state.ii];
  if (bst == '<') {
    state.ii = 0;
    bst = text[0];
  }
  ++state.ii;
  setbs(bst);
  state.jj = 0;
}

void setbs(char bst) {
  const char one[2] = {bst, '<'};
  intro::puttxt(entry_x, band_top, one, text_colour);
}

void scrollweiter() {
  // Columns go left to right, so each pixel is copied from its right-hand neighbour before that
  // one is overwritten.
  for (int16_t xx = 1; xx <= 319; ++xx)
    for (int16_t yy = band_top; yy <= band_bottom; ++yy)
      intro::putpix(xx, yy, intro::getpix(int16_t(xx + 1), yy));
}

}  // namespace scroller
