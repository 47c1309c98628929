// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <vector>

#include "board/settings.h"

// The colours a terminal is sent the block picture in: 24-bit; xterm's 256, of which the 6 x 6 x 6
// cube and the 24 greys are fixed (the first 16 are the user's own, so never taken); or the Linux
// console's 16 (its default palette: VGA's text colours).
namespace host {

enum class colour_depth { sixteen, palette, direct };

// What the terminal around the program is known to pass where nothing is asked: 256 inside GNU
// screen (STY set, or a TERM of screen... outside tmux), which drops 24-bit codes, and in Apple's
// Terminal, which has none; 16 on the Linux console; 24-bit elsewhere. Null where unset.
colour_depth colour_depth_for(terminal_colours asked, const char* term, const char* sty,
                              const char* tmux, const char* term_program);

// The nearest of the depth's colours to 0xFFRRGGBB (itself at 24-bit).
uint32_t nearest_colour(colour_depth depth, uint32_t colour);

// The palette as the terminal is to show it: each entry the nearest of its colours, found again
// only when the palette given has changed.
class colour_table {
 public:
  explicit colour_table(colour_depth depth) : depth_(depth) {}
  const uint32_t* shown(const uint32_t* colours);

 private:
  colour_depth depth_;
  bool known_ = false;
  uint32_t given_[256] = {}, shown_[256] = {};
};

// The SGR parameters that set `colour` (one of the depth's) as the foreground or the background:
// "38;2;R;G;B", "38;5;N", or of 16 "22;3N" and "9N" (bright; the Linux console takes 9N for bold,
// which lasts, so a dark one clears it) and "4N", "10N".
void append_colour_code(colour_depth depth, bool foreground, uint32_t colour,
                        std::vector<char>& out);

// Whether a colour of 16 is one of the bright eight, which the Linux console has no background of.
bool bright_of_sixteen(uint32_t colour);

// The dark twin of a bright colour of 16 (itself if dark).
uint32_t dark_of_sixteen(uint32_t colour);

}  // namespace host
