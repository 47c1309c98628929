// SPDX-License-Identifier: MIT
// Ctrl+F12's file name, made from the window's title (an example's is its executable's name).
#include "present/window/window_screenshot.h"

#include <gtest/gtest.h>

using namespace host;

// Turns window titles into file name stems. Letters, digits and a few marks stay, as does
// well-formed UTF-8; control bytes and stray bytes become _x and two hex digits, and other marks
// and blanks a plain _.
TEST(window_screenshot, the_file_name_holds_only_safe_characters) {
  struct Case {
    const char* name;
    std::string title, stem;
  };
  // A dot or dash is replaced only in front: "../up/x" keeps its second dot.
  const Case cases[] = {
      {"the intro's", "quorvel", "quorvel"},
      {"an example's", "mouse-sketch_2.0+", "mouse-sketch_2.0+"},
      {"letters past ASCII kept", "pl\xC3\xA4net", "pl\xC3\xA4net"},
      {"escape sequences", "\x1B[2J\x1B]0;pwned\aEVIL", "_x1B_2J_x1B_0_pwned_x07EVIL"},
      {"a line break", "a\nb", "a_x0Ab"},
      {"an option", "-rf-", "_rf-"},
      {"hidden", ".profile", "_profile"},
      {"a folder", "../up/x", "_._up_x"},
      {"blanks", "my show", "my_show"},
      {"a byte of no character", "a\xFF", "a_xFF"},
      {"empty", "", "screenshot"},
  };
  for (const Case& c : cases) EXPECT_EQ(screenshot_file_stem(c.title), c.stem) << c.name;
}
