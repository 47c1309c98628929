// SPDX-License-Identifier: MIT
#include "scroll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "intro.h"
#include "machine_fixture.h"
#include "show.h"
#include "solid_glyphs.h"

using namespace intro;

namespace {

// Runs the scroller's parts one at a time on a fresh machine, with solid glyphs so that a fed
// character shows as ink. The message buffer is global and tests overwrite it, so it is saved
// before each test and put back after. The timing tests repeat the loop's order themselves: feed,
// then count jj up, with no scrolling between.
class scroll_test : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    std::memcpy(saved_, scroller::text, sizeof saved_);
    vga();
    make_every_glyph_solid();
  }
  void TearDown() override { std::memcpy(scroller::text, saved_, sizeof saved_); }

  // The message must bring its own '<' and fit the buffer with its closing zero; clearing first
  // leaves nothing of a longer text behind it.
  static void set_message(const char* m) {
    std::memset(scroller::text, 0, sizeof scroller::text);
    std::strcpy(scroller::text, m);
  }

  // Whether anything is drawn at the band's entry point (x = 310, rows 190-199, the glyphs
  // solid); cleared for the next look.
  static bool entered_and_cleared() {
    bool drawn = false;
    for (int16_t y = 190; y <= 199; ++y)
      for (int16_t x = 310; x <= 319; ++x) {
        // Once ink is found getpix is skipped, but the clearing still covers the whole box.
        drawn = drawn || intro::getpix(x, y) != 0;
        intro::putpix(x, y, 0);
      }
    return drawn;
  }

  // The passes (1 = first) in which a character was drawn at the entry point, over `passes`
  // passes of the loop's order.
  static std::vector<int> entries(scroller::feed_state& state, int passes) {
    std::vector<int> at;
    // Wipes earlier ink, which would otherwise count as an entry in pass 1.
    entered_and_cleared();
    for (int pass = 1; pass <= passes; ++pass) {
      scroller::feed(state);
      ++state.jj;
      if (entered_and_cleared()) at.push_back(pass);
    }
    return at;
  }

  char saved_[scroller::text_size];
};

}  // namespace

TEST(message, has_its_form) {
  const char* t = scroller::text;
  size_t n = std::strchr(t, '<') - t;
  EXPECT_EQ(n, 3740u);
  for (size_t k = n + 1; k < sizeof scroller::text; ++k) ASSERT_EQ(t[k], 0) << k;
  for (size_t k = 0; k < n; ++k)
    ASSERT_TRUE(t[k] == ' ' || glyph_of(uint8_t(t[k])) != nullptr) << "character " << k;
}

TEST_F(scroll_test, a_character_enters_every_ninth_pass_from_the_first) {
  set_message("abc<");
  scroller::feed_state state;  // jj starts at 9
  // Pass 28 brings 'a' again: the '<' costs no pass of its own.
  EXPECT_EQ(entries(state, 40), (std::vector<int>{1, 10, 19, 28, 37}));
  set_message("abc<");
  scroller::feed_state from_zero{0, 0};
  EXPECT_EQ(entries(from_zero, 20), (std::vector<int>{10, 19}));
}

TEST_F(scroll_test, after_the_last_character_comes_the_first) {
  set_message("ab<");
  scroller::feed_state state;
  std::vector<char> fed;
  for (int pass = 0; pass < 5 * 9; ++pass) {
    // Looked up before feed moves the state on. When ii rests on the '<', the first character is
    // the one fed.
    if (state.jj > 8)
      fed.push_back(scroller::text[state.ii] == '<' ? scroller::text[0] : scroller::text[state.ii]);
    scroller::feed(state);
    ++state.jj;
  }
  EXPECT_EQ(std::string(fed.begin(), fed.end()), "ababa");
}

TEST_F(scroll_test, setbs_draws_at_the_entry_point) {
  scroller::setbs('a');
  for (int16_t xx = 0; xx < 320; ++xx)
    for (int16_t yy = 188; yy < 200; ++yy) {
      // The 8 x 8 glyph lies one pixel in from the entry point at 310,190.
      bool ink = xx >= 311 && xx <= 318 && yy >= 191 && yy <= 198;
      ASSERT_EQ(getpix(xx, yy), ink ? 33 : 0) << xx << "," << yy;
    }
  vga();
  scroller::setbs(' ');  // a space draws nothing
  for (size_t o = 0; o < host::video_window_size; ++o) ASSERT_EQ(host::video_window[o], 0);
}

TEST_F(scroll_test, scrollweiter_moves_the_band_one_pixel_left) {
  // Neighbours in a row differ by 7 modulo 256, so a wrong shift shows.
  for (int16_t xx = 0; xx < 320; ++xx)
    for (int16_t yy = 189; yy < 205; ++yy) putpix(xx, yy, int16_t((xx * 7 + yy) & 0xFF));
  static uint8_t before[host::video_window_size];
  std::memcpy(before, host::video_window, sizeof before);
  scroller::scrollweiter();
  // Offsets wrap at 16 bits: row 204, column 256 is 65,536, which becomes 0.
  auto at = [](int x, int y) { return before[uint16_t(320 * y + x)]; };
  for (int yy = 189; yy < 205; ++yy)
    for (int xx = 0; xx < 320; ++xx) {
      // Column 0 is never written, so it keeps its old pixel.
      bool band = yy >= 190 && yy <= 199 && xx >= 1;
      // Column 319 takes the byte just past its row: column 0 of the next row, or offset 64,000.
      uint8_t want = band ? at(xx + 1, yy) : at(xx, yy);
      ASSERT_EQ(getpix(int16_t(xx), int16_t(yy)), want) << xx << "," << yy;
    }
}

TEST_F(scroll_test, text_colour_cycles_through_64_steps) {
  pal(33, 20, 5, 7);
  for (int pass = 1; pass <= 128; ++pass) {
    scroller::cycle_text_colour();
    int blue = getpalb(33);
    EXPECT_EQ(blue, (7 + pass) % 64) << pass;
    // C++ keeps the sign in %, hence the second step: blue 8 gives -7, then 57.
    EXPECT_EQ(getpalr(33), ((1 - blue) % 64 + 64) % 64) << pass;
    EXPECT_EQ(getpalg(33), 0) << pass;
  }
}

TEST(header_texts, are_marked_up_and_fit_one_line) {
  EXPECT_STREQ(scroller::header_texts[0].text, "quorvel<");
  EXPECT_STREQ(scroller::header_texts[1].text, "quorvel.example.org<");
  EXPECT_STREQ(scroller::header_texts[2].text, "hello@quorvel.example.org<");
  for (const auto& h : scroller::header_texts) {
    size_t n = std::strlen(h.text) - 1;
    // The last character's left edge, at 8 pixels each: 25 characters need x below 118, as 8 * 24
    // = 192.
    EXPECT_LT(h.x + 8 * int(n - 1), 310) << h.text;
    for (size_t k = 0; k < n; ++k) EXPECT_NE(glyph_of(uint8_t(h.text[k])), nullptr) << h.text;
  }
}
