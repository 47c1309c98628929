// SPDX-License-Identifier: MIT
#include "present/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <string>

using namespace host;

namespace {

// Checks the way from a terminal's environment to the codes that set a colour: colour_depth_for
// picks a depth, nearest_colour finds the closest colour that depth has, and append_colour_code
// writes its code, gathered here in a string for comparing. colour_table does the nearest step for
// a palette of 256 entries.
std::string code(colour_depth depth, bool foreground, uint32_t colour) {
  std::vector<char> out;
  append_colour_code(depth, foreground, colour, out);
  return std::string(out.begin(), out.end());
}

// A nullptr is a variable that isn't set. A depth asked for wins over the terminal: linux alone
// gives sixteen, but direct when direct is asked. STY lowers even xterm to the palette.
TEST(TerminalColours, TheDepthFollowsTheTerminalUnlessAsked) {
  struct {
    terminal_colours asked;
    const char *term, *sty, *tmux, *program;
    colour_depth depth;
  } cases[] = {
      {terminal_colours::automatic, "xterm-256color", nullptr, nullptr, nullptr,
       colour_depth::direct},
      {terminal_colours::automatic, "screen", nullptr, nullptr, nullptr, colour_depth::palette},
      {terminal_colours::automatic, "xterm", "1.pts-0.host", nullptr, nullptr,
       colour_depth::palette},
      // tmux's own TERM is a screen's; TMUX says it is tmux, which passes 24-bit colour.
      {terminal_colours::automatic, "screen-256color", nullptr, "/tmp/t,1,0", nullptr,
       colour_depth::direct},
      {terminal_colours::automatic, "linux", nullptr, nullptr, nullptr, colour_depth::sixteen},
      {terminal_colours::automatic, "xterm-256color", nullptr, nullptr, "Apple_Terminal",
       colour_depth::palette},
      {terminal_colours::automatic, nullptr, nullptr, nullptr, nullptr, colour_depth::direct},
      {terminal_colours::direct, "linux", nullptr, nullptr, nullptr, colour_depth::direct},
      {terminal_colours::sixteen, "xterm", nullptr, nullptr, nullptr, colour_depth::sixteen},
      {terminal_colours::palette, "linux", nullptr, nullptr, nullptr, colour_depth::palette},
  };
  for (const auto& c : cases)
    EXPECT_EQ(colour_depth_for(c.asked, c.term, c.sty, c.tmux, c.program), c.depth)
        << (c.term ? c.term : "no TERM");
}

TEST(TerminalColours, EachColourIsTheNearestOfTheDepthsAndItsCode) {
  // 5F87AF is steps 1, 2 and 3 of the colour cube, so its index is 16 + 36 * 1 + 6 * 2 + 3 = 67.
  // Grey 100 goes to 98, nearer than the cube's 95. In the sixteen, a dark foreground starts with
  // 22, which turns bold off.
  struct {
    colour_depth depth;
    uint32_t given, nearest;
    const char *foreground, *background;
  } cases[] = {
      {colour_depth::direct, 0xFF123456, 0xFF123456, "38;2;18;52;86", "48;2;18;52;86"},
      {colour_depth::palette, 0xFF000000, 0xFF000000, "38;5;16", "48;5;16"},
      {colour_depth::palette, 0xFFFFFFFF, 0xFFFFFFFF, "38;5;231", "48;5;231"},
      {colour_depth::palette, 0xFFFC0000, 0xFFFF0000, "38;5;196", "48;5;196"},
      {colour_depth::palette, 0xFF646464, 0xFF626262, "38;5;241", "48;5;241"},  // a grey
      {colour_depth::palette, 0xFF5F87AF, 0xFF5F87AF, "38;5;67", "48;5;67"},
      {colour_depth::sixteen, 0xFF000000, 0xFF000000, "22;30", "40"},
      {colour_depth::sixteen, 0xFFA00000, 0xFFAA0000, "22;31", "41"},
      {colour_depth::sixteen, 0xFFF0F0F0, 0xFFFFFFFF, "97", "107"},
      {colour_depth::sixteen, 0xFF4050FF, 0xFF5555FF, "94", "104"},
  };
  for (const auto& c : cases) {
    uint32_t n = nearest_colour(c.depth, c.given);
    EXPECT_EQ(n, c.nearest) << std::hex << c.given;
    EXPECT_EQ(code(c.depth, true, n), c.foreground);
    EXPECT_EQ(code(c.depth, false, n), c.background);
  }
  EXPECT_TRUE(bright_of_sixteen(0xFFFFFF55));
  // The dark partner is a brown: taking 55 from each channel would give AAAA00 instead.
  EXPECT_EQ(dark_of_sixteen(0xFFFFFF55), 0xFFAA5500u);
  EXPECT_FALSE(bright_of_sixteen(0xFFAAAAAA));
}

// Found again when the palette changes, and only the entries' nearest.
TEST(TerminalColours, TheTableFollowsThePalette) {
  uint32_t palette[256];
  for (int i = 0; i < 256; ++i) palette[i] = 0xFF000000u | uint32_t(i) << 16;
  colour_table table(colour_depth::sixteen);
  // Entry 255 is FF0000: AA0000 is off by 85 in red alone, FF5555 by 85 in both green and blue.
  EXPECT_EQ(table.shown(palette)[255], 0xFFAA0000u);  // nearer than bright red
  // Changed in place, so the table has to notice new contents at the same address.
  palette[255] = 0xFF00A000u;
  EXPECT_EQ(table.shown(palette)[255], 0xFF00AA00u);
  EXPECT_EQ(table.shown(palette)[0], 0xFF000000u);
}

}  // namespace
