// SPDX-License-Identifier: MIT
#include "intro/text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "intro/screen.h"
#include "machine_fixture.h"
#include "solid_glyphs.h"

using namespace intro;

namespace {

// Every glyph a solid square, so that the ink shows exactly where each character went.
class text_test : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    vga();
    // With solid glyphs the layout tests depend only on positions, not on the shapes of the
    // letters.
    make_every_glyph_solid();
  }

  // The window as it must look with squares at these glyph positions, in colour 7.
  static void expect_glyphs_at(const std::vector<std::pair<int, int>>& places, const char* name) {
    // Static to keep 64 KiB off the stack, hence the clearing at every call. A failed assertion
    // leaves only this helper, so the caller goes on with its next case.
    static uint8_t expected[host::video_window_size];
    std::memset(expected, 0, sizeof expected);
    // A glyph at (x, y) inks x + 1 to x + 8 and y + 1 to y + 8. The 16-bit cast wraps squares near
    // the window's end: at y = 200 the rows from 205 on land at the top.
    for (auto [x, y] : places)
      for (int c = 1; c <= 8; ++c)
        for (int r = 1; r <= 8; ++r) expected[uint16_t(320 * (y + r) + x + c)] = 7;
    for (size_t o = 0; o < host::video_window_size; ++o)
      ASSERT_EQ(host::video_window[o], expected[o])
          << name << ": offset " << o << " (x " << o % 320 << ", y " << o / 320 << ")";
  }
};

}  // namespace

TEST(glyphs, every_drawable_character_has_its_own_table) {
  const char drawable[] = "abcdefghijklmnopqrstuvwxyz@.!/:-\x84\x94\x81";
  std::vector<const glyph_table*> seen;
  for (const char* p = drawable; *p; ++p) {
    // The cast matters where `char` is signed: \x84 would otherwise be a negative number.
    const glyph_table* g = glyph_of(uint8_t(*p));
    ASSERT_NE(g, nullptr) << *p;
    for (const glyph_table* other : seen) EXPECT_NE(g, other) << *p;
    seen.push_back(g);
  }
  // 26 letters, six signs and three bytes above 127. Only the addresses of the tables are
  // compared, not their contents.
  EXPECT_EQ(seen.size(), 35u);
  for (uint8_t ch : {' ', 'A', 'Z', '0', '9', ',', '?', '<', '>', '\x80', '\x82', '\xFF'})
    EXPECT_EQ(glyph_of(ch), nullptr) << int(ch);
}

TEST_F(text_test, putbst_offsets_the_glyph_by_one_pixel_and_draws_ink_only) {
  glyph_table bar = {};
  // The first index of a glyph table is the column and the second the row. The cells left at zero
  // are blank and draw nothing.
  std::memset(bar[0], '1', 8);  // column 0: a vertical bar
  putpix(11, 21, 9);            // background under a blank cell stays
  putbst(10, 20, bar, 7);
  for (int r = 21; r <= 28; ++r) EXPECT_EQ(getpix(11, int16_t(r)), 7) << r;
  EXPECT_EQ(getpix(11, 20), 0);
  EXPECT_EQ(getpix(12, 21), 0);
  EXPECT_EQ(getpix(11, 29), 0);
}

TEST_F(text_test, layout) {
  struct Case {
    const char* name;
    int16_t x, y;
    std::string text;
    std::vector<std::pair<int, int>> places;
  };
  std::vector<std::pair<int, int>> thirty_nine;
  for (int n = 0; n < 39; ++n) thirty_nine.push_back({5 + 8 * n, 40});
  thirty_nine.push_back({5, 48});
  // The cases place the right edge between 309 and 310: from x = 301 a second glyph still fits at
  // 309, while from x = 302 it would fall on 310 and moves to the next line. A text that starts at
  // 310 still draws its first glyph there. The strings with a NUL are built with a length, so that
  // the bytes behind it exist and would show if drawn.
  const Case cases[] = {
      {"name line",
       120,
       95,
       "quorvel<",
       {{120, 95}, {128, 95}, {136, 95}, {144, 95}, {152, 95}, {160, 95}, {168, 95}}},
      {"39 on the first line from x = 5", 5, 40, std::string(40, 'a') + "<", thirty_nine},
      {"line break", 0, 0, "a>b<", {{0, 0}, {0, 8}}},
      {"space takes a place", 0, 0, "a b<", {{0, 0}, {16, 0}}},
      {"capital takes a place", 0, 0, "aAb<", {{0, 0}, {16, 0}}},
      {"scroller entry", 310, 190, "a<", {{310, 190}}},
      {"a leading < is a character", 0, 0, "<a<", {{8, 0}}},
      {"from x = 302 one a line", 302, 0, "aaa<", {{302, 0}, {302, 8}, {302, 16}}},
      {"from x = 301 two a line", 301, 0, "aaa<", {{301, 0}, {309, 0}, {301, 8}}},
      {"line break at xorg 310 goes 16 rows", 310, 0, "a>a<", {{310, 0}, {310, 24}}},
      {"below the screen wraps through the window", 0, 200, "a<", {{0, 200}}},
      {"a NUL ends a text without <", 0, 0, std::string("ab\0zz<", 6), {{0, 0}, {8, 0}}},
      {"an empty text draws nothing", 0, 0, std::string("\0zz<", 4), {}},
  };
  for (const Case& c : cases) {
    // Clears the squares of the case before; the comparison expects 0 everywhere outside the
    // listed places.
    vga();
    puttxt(c.x, c.y, c.text.c_str(), 7);
    expect_glyphs_at(c.places, c.name);
  }
}
