// SPDX-License-Identifier: MIT
#include "present/terminal/terminal_colours.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "present/terminal/decimal.h"
#include "present/terminal/rgb.h"

namespace host {
namespace {

// The Linux console's default palette in ANSI order: black, red, green, brown, blue, magenta,
// cyan, grey, then their bright forms.
constexpr uint32_t sixteen_colours[16] = {
    0xFF000000, 0xFFAA0000, 0xFF00AA00, 0xFFAA5500, 0xFF0000AA, 0xFFAA00AA, 0xFF00AAAA, 0xFFAAAAAA,
    0xFF555555, 0xFFFF5555, 0xFF55FF55, 0xFFFFFF55, 0xFF5555FF, 0xFFFF55FF, 0xFF55FFFF, 0xFFFFFFFF};
constexpr int dark_colours = 8;

// xterm's cube: each channel at one of six levels, entry 16 + 36 r + 6 g + b; its greys 8 + 10 k
// at entries 232 + k.
constexpr int cube_levels[6] = {0, 95, 135, 175, 215, 255};
// The ramp runs from 8 to 8 + 10 * 23 = 238, so pure black and white come from the cube alone.
constexpr int cube_first = 16, grey_first = 232, greys = 24, grey_base = 8, grey_step = 10;

uint32_t rgb(int r, int g, int b) {
  return 0xFF000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
}

// Returns an index into cube_levels, not the level itself. The strict comparison keeps the lower
// level on a tie: 115 is 20 from both 95 and 135 and gives 1.
int nearest_level(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i)
    if (std::abs(cube_levels[i] - v) < std::abs(cube_levels[best] - v)) best = i;
  return best;
}

// Matches exactly; -1 tells palette_index that the channel is no cube level.
int level_index(int v) {
  for (int i = 0; i < 6; ++i)
    if (cube_levels[i] == v) return i;
  return -1;
}

// The cube is separable: its nearest entry is the nearest level of each channel. The grey ramp's
// nearest is that of the channels' mean; the nearer of the two wins.
uint32_t nearest_of_palette(uint32_t c) {
  uint32_t cube =
      rgb(cube_levels[nearest_level(channel(c, 16))], cube_levels[nearest_level(channel(c, 8))],
          cube_levels[nearest_level(channel(c, 0))]);
  int mean = (channel(c, 16) + channel(c, 8) + channel(c, 0)) / 3;
  // Adding half a step makes the division round to the nearest grey: a mean of 100 gives (100 - 8
  // + 5) / 10 = 9, the grey 98. The clamp keeps the ends on the ramp: 255 gives 25, cut to 23.
  int k = std::clamp((mean - grey_base + grey_step / 2) / grey_step, 0, greys - 1);
  int v = grey_base + grey_step * k;
  uint32_t grey = rgb(v, v, v);
  return distance(grey, c) < distance(cube, c) ? grey : cube;
}

// Expects a result of nearest_of_palette, since any other colour is taken for a grey by its red
// channel alone. No grey of the ramp equals a cube level, so the two cases can't be confused:
// 0xFFFF8700 gives 16 + 36 * 5 + 6 * 2 + 0 = 208, and grey 128 gives 232 + 12 = 244.
int palette_index(uint32_t c) {
  int r = level_index(channel(c, 16)), g = level_index(channel(c, 8)),
      b = level_index(channel(c, 0));
  if (r >= 0 && g >= 0 && b >= 0) return cube_first + 36 * r + 6 * g + b;
  return grey_first + (channel(c, 16) - grey_base) / grey_step;
}

// The top byte is forced to FF, so it plays no part in the match. A colour outside the table gives
// 0, black.
int sixteen_index(uint32_t c) {
  for (int i = 0; i < 16; ++i)
    if (sixteen_colours[i] == (c | 0xFF000000u)) return i;
  return 0;
}

uint32_t nearest_of_sixteen(uint32_t c) {
  uint32_t best = sixteen_colours[0];
  for (uint32_t s : sixteen_colours)
    if (distance(s, c) < distance(best, c)) best = s;
  return best;
}

void put(std::vector<char>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

bool starts_with(const char* text, const char* prefix) {
  return text != nullptr && std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

}  // namespace

colour_depth colour_depth_for(terminal_colours asked, const char* term, const char* sty,
                              const char* tmux, const char* term_program) {
  switch (asked) {
    case terminal_colours::sixteen:
      return colour_depth::sixteen;
    case terminal_colours::palette:
      return colour_depth::palette;
    case terminal_colours::direct:
      return colour_depth::direct;
    case terminal_colours::automatic:
      break;
  }
  // Checked first because TERM may begin with "screen" inside tmux too; a set TMUX keeps that from
  // being taken for GNU screen.
  bool in_tmux = tmux != nullptr || starts_with(term, "tmux");
  if (!in_tmux && (sty != nullptr || starts_with(term, "screen"))) return colour_depth::palette;
  if (term != nullptr && std::strcmp(term, "linux") == 0) return colour_depth::sixteen;
  if (term_program != nullptr && std::strcmp(term_program, "Apple_Terminal") == 0)
    return colour_depth::palette;
  return colour_depth::direct;
}

uint32_t nearest_colour(colour_depth depth, uint32_t colour) {
  switch (depth) {
    case colour_depth::sixteen:
      return nearest_of_sixteen(colour);
    case colour_depth::palette:
      return nearest_of_palette(colour);
    case colour_depth::direct:
      break;
  }
  return colour;
}

// Expects 256 entries. The result points into this object, so it lasts only as long as the table
// does, and a later call with a changed palette overwrites it.
const uint32_t* colour_table::shown(const uint32_t* colours) {
  // Without known_, a first palette of all zeros would match the initial given_ and skip the
  // conversion.
  if (known_ && std::memcmp(colours, given_, sizeof given_) == 0) return shown_;
  std::memcpy(given_, colours, sizeof given_);
  for (int i = 0; i < 256; ++i) shown_[i] = nearest_colour(depth_, colours[i]);
  known_ = true;
  return shown_;
}

// Appends bare parameters, with neither the escape introducer nor the final "m", which are left to
// the caller. The colour should have been through nearest_colour at the same depth, as the index
// lookups rely on exact entries.
void append_colour_code(colour_depth depth, bool foreground, uint32_t colour,
                        std::vector<char>& out) {
  if (depth == colour_depth::direct) {
    put(out, foreground ? "38;2;" : "48;2;");
    append_decimal(out, channel(colour, 16));
    put(out, ";");
    append_decimal(out, channel(colour, 8));
    put(out, ";");
    append_decimal(out, channel(colour, 0));
  } else if (depth == colour_depth::palette) {
    put(out, foreground ? "38;5;" : "48;5;");
    append_decimal(out, palette_index(colour));
  } else {
    int i = sixteen_index(colour);
    bool bright = i >= dark_colours;
    if (foreground)
      put(out, bright ? "9" : "22;3");
    else
      put(out, bright ? "10" : "4");
    // The last digit is the place within its group of eight: 0xFFFF5555 is entry 9, giving "91" or
    // "101", and 0xFFAA0000 is entry 1, giving "22;31" or "41".
    append_decimal(out, i % dark_colours);
  }
}

bool bright_of_sixteen(uint32_t colour) { return sixteen_index(colour) >= dark_colours; }

// Each bright entry sits eight after its dark twin, so the remainder finds it: 0xFFFFFF55, entry
// 11, gives entry 3, 0xFFAA5500.
uint32_t dark_of_sixteen(uint32_t colour) {
  return sixteen_colours[sixteen_index(colour) % dark_colours];
}

}  // namespace host
