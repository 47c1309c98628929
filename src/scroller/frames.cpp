// SPDX-License-Identifier: MIT
#include "frames.h"

#include <cstring>

#include "intro.h"

namespace scroller {
namespace {

// Code page 437 box drawing.
constexpr char top_left = '\xDA', top_right = '\xBF', bottom_left = '\xC0', bottom_right = '\xD9';
constexpr char horizontal = '\xC4', vertical = '\xB3';
constexpr int inner_width = 48;

// The newline leads, so each line starts on a fresh row and the cursor stays behind its right
// edge. The 52 bytes are the newline, two edges, 48 inner characters and the closing zero.
void write_border(char left, char right) {
  char line[2 + inner_width + 2] = {'\n', left};
  std::memset(line + 2, horizontal, inner_width);
  line[2 + inner_width] = right;
  line[3 + inner_width] = '\0';
  host::console_write(line);
}

// `indent` and `text` together may take at most 48 characters, as they are copied over the blanks
// unchecked; shorter ones leave blanks up to the right edge.
void write_inner(const char* indent, const char* text) {
  char line[2 + inner_width + 2] = {'\n', vertical};
  std::memset(line + 2, ' ', inner_width);
  size_t n = std::strlen(indent);
  std::memcpy(line + 2, indent, n);
  std::memcpy(line + 2 + n, text, std::strlen(text));
  line[2 + inner_width] = vertical;
  line[3 + inner_width] = '\0';
  host::console_write(line);
}

void write_blank() { write_inner("", ""); }

}  // namespace

const char greeting_line[] = "    welcome to planet quorvel";
const char farewell_line[] = "    see you on planet quorvel";

// The limits are the inner width less the indents used in write_frame: 48 - 2 = 46 and 48 - 9 =
// 39. The - 1 leaves out the closing zero.
static_assert(sizeof homepage_literal - 1 <= 46 && sizeof email_literal - 1 <= 39,
              "the addresses fit the frame");
static_assert(sizeof homepage_bare_literal - 1 <= 39 && sizeof email_literal - 1 <= 33,
              "the addresses fit one line of the show");

void write_frame(const char* welcome_line) {
  write_border(top_left, top_right);
  write_blank();
  // Passed as the indent because the line brings its own leading spaces.
  write_inner(welcome_line, "");
  write_blank();
  write_inner("           visit me at", "");
  write_blank();
  write_blank();
  write_inner("  ", homepage_literal);
  write_blank();
  write_inner("         ", email_literal);
  write_blank();
  write_blank();
  write_border(bottom_left, bottom_right);
  // Lines end without a newline, so this one takes the cursor below the frame.
  host::console_write("\n");
}

}  // namespace scroller
