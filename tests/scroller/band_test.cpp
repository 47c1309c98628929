// SPDX-License-Identifier: MIT
// What the show draws in the scroller band, pass by pass, through the whole message and into its
// next round: every column of the band must hold the glyph column of the message character that
// entered there. Each glyph is given a pattern of its own, so a wrong character shows.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "host/vga.h"
#include "intro.h"
#include "machine_fixture.h"
#include "scroll.h"
#include "show.h"

using namespace intro;

namespace {

constexpr int entry_column = 311;  // a glyph's first column as it enters
constexpr int passes_per_character = 9;
constexpr int first_glyph_row = 191, last_glyph_row = 198;
constexpr uint8_t text_colour = 33;
constexpr int leading_stops = 48;

// A pattern of its own for each glyph table, from a small generator.
void give_every_glyph_its_own_pattern() {
  uint32_t state = 12345;
  for (int ch = 0; ch < 256; ++ch) {
    auto* g = const_cast<glyph_table*>(glyph_of(uint8_t(ch)));
    if (!g) continue;
    for (auto& column : *g)
      for (uint8_t& cell : column) {
        state = state * 1103515245 + 12345;
        cell = (state >> 16) & 1 ? '1' : '0';
      }
  }
}

// The band pixel at (x, y) after `pass` passes (1 = first) of the show, for a feed that starts
// with the first character in the first pass. Character k enters in pass 9k + 1 at x = 310, and
// every pass, its own included, moves it a column left.
uint8_t expected_band_pixel(int x, int y, int pass, size_t message_length) {
  if (x < 1 || x > 318 || y < first_glyph_row || y > last_glyph_row) return 0;
  int t = x - entry_column + pass;  // 9k + glyph column, counted from the first character
  if (t < 0) return 0;
  int k = t / passes_per_character, column = t % passes_per_character;
  if (passes_per_character * k + 1 > pass || column == 8) return 0;  // not in yet, or the gap
  const glyph_table* g = glyph_of(uint8_t(scroller::text[size_t(k) % message_length]));
  return g && (*g)[column][y - first_glyph_row] == '1' ? text_colour : 0;
}

// For a failure message: which character's glyph column the model puts at column x.
std::string what_lies_there(int x, int pass, size_t message_length) {
  int t = x - entry_column + pass;
  if (t < 0) return "no character yet";
  int k = t / passes_per_character;
  return "character " + std::to_string(k) + " ('" + scroller::text[size_t(k) % message_length] +
         "'), glyph column " + std::to_string(t % passes_per_character);
}

class band_test : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    vga();
    give_every_glyph_its_own_pattern();
    initstars();  // the stars cross the band's top rows as in the show
    for (int a = 0; a < 256; ++a)
      for (int b = a + 1; b < 256; ++b) {
        const glyph_table *ga = glyph_of(uint8_t(a)), *gb = glyph_of(uint8_t(b));
        if (!ga || !gb) continue;
        ASSERT_NE(std::memcmp(ga, gb, sizeof(glyph_table)), 0) << a << " and " << b;
      }
  }
};

}  // namespace

TEST_F(band_test, every_column_holds_the_glyph_of_the_character_that_entered_there) {
  size_t length = std::strchr(scroller::text, '<') - scroller::text;
  ASSERT_GT(length, size_t(leading_stops + 40));
  ASSERT_NE(scroller::text[leading_stops], '.');  // the prose starts here
  // The whole message and forty characters of its next round, each across the band.
  const int passes = int(length + 40) * passes_per_character;
  scroller::feed_state feed;
  for (int pass = 1; pass <= passes; ++pass) {
    scroller::pass(feed);
    for (int y = 190; y <= 199; ++y)
      for (int x = 0; x < 320; ++x) {
        uint8_t want = expected_band_pixel(x, y, pass, length);
        uint8_t got = host::video_window[320 * y + x];
        // A star that ends its fall in row 191 leaves background there, which then travels left.
        if (y == first_glyph_row && got == 0) continue;
        ASSERT_EQ(got, want) << "pass " << pass << ", pixel " << x << "," << y << ": "
                             << what_lies_there(x, pass, length);
      }
  }
}
