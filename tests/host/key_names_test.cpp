// SPDX-License-Identifier: MIT
#include <SDL.h>
#include <gtest/gtest.h>

#include "dos/bios_keys.h"
#include "dos/sdl_keys.h"

using namespace host;

// A scripted key arrives with the codes the window gives for the key itself.
TEST(key_names, a_named_key_has_the_codes_the_window_types) {
  // The same key twice: name as a script spells it, sym and mod as SDL reports it.
  struct Case {
    const char* name;
    SDL_Keycode sym;
    uint16_t mod;
  };
  // The rows mix + and - after the modifier, a capital in Esc, and left and right Ctrl; none of
  // these may change the codes.
  const Case cases[] = {
      {"ctrl+a", SDLK_a, KMOD_LCTRL},
      {"ctrl-z", SDLK_z, KMOD_RCTRL},
      {"shift+tab", SDLK_TAB, KMOD_LSHIFT},
      {"home", SDLK_HOME, 0},
      {"shift+f5", SDLK_F5, KMOD_LSHIFT},
      {"ctrl+f11", SDLK_F11, KMOD_LCTRL},
      {"alt+f12", SDLK_F12, KMOD_LALT},
      {"ctrl+pgdn", SDLK_PAGEDOWN, KMOD_LCTRL},
      {"alt+ins", SDLK_INSERT, KMOD_LALT},
      {"ctrl+left", SDLK_LEFT, KMOD_LCTRL},
      {"Esc", SDLK_ESCAPE, 0},
      {"backspace", SDLK_BACKSPACE, 0},
  };
  for (const Case& c : cases) {
    bios_key named{};
    ASSERT_TRUE(key_named(c.name, named)) << c.name;
    window_key typed = window_key_down(c.sym, c.mod);
    // Checked before the codes are compared, since a key that types nothing has no codes to
    // compare with.
    ASSERT_EQ(typed.action, window_key_action::type) << c.name;
    EXPECT_EQ(named.ascii, typed.key.ascii) << c.name;
    EXPECT_EQ(named.scan, typed.key.scan) << c.name;
  }
}
