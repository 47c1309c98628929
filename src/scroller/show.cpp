// SPDX-License-Identifier: MIT
#include "show.h"

#include "frames.h"
#include "intro.h"
#include "scroll.h"

namespace scroller {
namespace {

// A text with the renderer's terminator after it, made at compile time.
template <size_t N>
struct marked_up {
  char s[N + 1] = {};
  constexpr marked_up(const char (&plain)[N]) {
    for (size_t i = 0; i + 1 < N; ++i) s[i] = plain[i];
    s[N - 1] = '<';
  }
};

constexpr marked_up name_text("quorvel");
constexpr marked_up homepage_text(homepage_bare_literal);
constexpr marked_up email_text(email_literal);

}  // namespace

const header_text header_texts[3] = {
    {120, 95, name_text.s},
    {5, 105, homepage_text.s},
    {50, 115, email_text.s},
};

void pass(feed_state& state) {
  feed(state);
  ++state.jj;
  intro::waitraytrace();
  // Stars come before the scroll and the header texts, so the texts drawn last always show whole.
  intro::setstarsfalldown();
  scrollweiter();
  for (const header_text& t : header_texts) intro::puttxt(t.x, t.y, t.text, text_colour);
  cycle_text_colour();
}

void cycle_text_colour() {
  int16_t b = intro::getpalb(text_colour);
  intro::pal(text_colour, int16_t(64 - intro::getpalb(text_colour)), 0, int16_t(b + 1));
}

}  // namespace scroller
