// SPDX-License-Identifier: MIT
#include "dos/page_keys.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/sdl_keys.h"

using namespace host;

namespace {

// Every key the page names, with the window's key for it: the two must type the same codes.
struct key_pair {
  const char* page;  // KeyboardEvent.key
  SDL_Keycode window;
  bios_key plain;
};

const key_pair named[] = {
    {"Enter", SDLK_RETURN, key_enter},
    {"Escape", SDLK_ESCAPE, key_esc},
    {"Backspace", SDLK_BACKSPACE, key_backspace},
    {"Tab", SDLK_TAB, key_tab},
    {"ArrowUp", SDLK_UP, key_up},
    {"ArrowDown", SDLK_DOWN, key_down},
    {"ArrowLeft", SDLK_LEFT, key_left},
    {"ArrowRight", SDLK_RIGHT, key_right},
    {"Home", SDLK_HOME, key_home},
    {"End", SDLK_END, key_end},
    {"PageUp", SDLK_PAGEUP, key_page_up},
    {"PageDown", SDLK_PAGEDOWN, key_page_down},
    {"Insert", SDLK_INSERT, key_insert},
    {"Delete", SDLK_DELETE, key_delete},
    {"F1", SDLK_F1, key_f1},
    {"F2", SDLK_F2, key_f2},
    {"F3", SDLK_F3, key_f3},
    {"F4", SDLK_F4, key_f4},
    {"F5", SDLK_F5, key_f5},
    {"F6", SDLK_F6, key_f6},
    {"F7", SDLK_F7, key_f7},
    {"F8", SDLK_F8, key_f8},
    {"F9", SDLK_F9, key_f9},
    {"F10", SDLK_F10, key_f10},
    {"F11", SDLK_F11, key_f11},
    {"F12", SDLK_F12, key_f12},
};

std::string shown(bios_key k) {
  return std::to_string(int(k.ascii)) + "/" + std::to_string(int(k.scan));
}

}  // namespace

// The keys a web user reaches for stay the browser's: reload, full screen, the developer tools,
// the address bar, tabs, zoom; Shift+Tab moves the focus; Alt+Enter is the page's own.
bool browsers_own(const std::string& key, bool shift, bool ctrl, bool alt) {
  if (key == "F5" || key == "F11" || key == "F12") return true;
  if (key == "Enter" && alt) return true;
  if (key == "Tab" && (shift || ctrl)) return true;
  return false;
}

// Each named key under each of the eight sets of Shift, Ctrl and Alt types what the window types
// for it, which is the plain key with its modifiers from the one BIOS table, but for the keys the
// browser keeps.
TEST(page_keys, every_named_key_and_modifier_types_what_the_window_types) {
  for (const key_pair& k : named)
    for (int m = 0; m < 8; ++m) {
      bool shift = m & 1, ctrl = m & 2, alt = m & 4;
      std::string name = std::string(k.page) + (shift ? "+shift" : "") + (ctrl ? "+ctrl" : "") +
                         (alt ? "+alt" : "");
      uint16_t mod =
          uint16_t((shift ? KMOD_LSHIFT : 0) | (ctrl ? KMOD_LCTRL : 0) | (alt ? KMOD_LALT : 0));
      page_key page = page_key_down(k.page, shift, ctrl, alt);
      if (browsers_own(k.page, shift, ctrl, alt)) {
        EXPECT_EQ(page.action, page_key_action::none) << name;
        continue;
      }
      window_key window = window_key_down(k.window, mod);
      ASSERT_EQ(window.action, window_key_action::type) << name;
      ASSERT_EQ(page.action, page_key_action::type) << name;
      EXPECT_EQ(shown(page.key), shown(window.key)) << name;
    }
}

TEST(page_keys, the_browser_keeps_its_own_shortcuts) {
  struct own {
    const char* key;
    bool shift, ctrl;
  };
  const own owns[] = {{"r", false, true},   {"R", true, true},   {"l", false, true},
                      {"t", false, true},   {"w", false, true},  {"+", false, true},
                      {"=", false, true},   {"-", false, true},  {"0", false, true},
                      {"Tab", false, true}, {"Tab", true, false}};
  for (const own& o : owns)
    EXPECT_EQ(page_key_down(o.key, o.shift, o.ctrl, false).action, page_key_action::none)
        << o.key << (o.ctrl ? " with Ctrl" : "") << (o.shift ? " with Shift" : "");
  // Other Ctrl letters are still their control codes.
  EXPECT_EQ(shown(page_key_down("c", false, true, false).key), shown({3, 0}));
}

// Letters: Ctrl gives the control code as in the window (but the browser's own four); Alt the Alt
// scan code, as the terminal gives it; alone, the character, as the window's typed text gives it.
TEST(page_keys, letters_and_characters) {
  for (char c = 'a'; c <= 'z'; ++c) {
    std::string key(1, c);
    window_key window = window_key_down(SDL_Keycode(c), KMOD_LCTRL);
    page_key ctrl = page_key_down(key, false, true, false);
    bool browsers = c == 'l' || c == 'r' || c == 't' || c == 'w';  // its address, reload, tabs
    EXPECT_EQ(ctrl.action, browsers ? page_key_action::none : page_key_action::type) << c;
    if (!browsers) {
      EXPECT_EQ(shown(ctrl.key), shown(window.key)) << "ctrl+" << c;
      EXPECT_EQ(shown(page_key_down(key, true, true, false).key), shown(window.key)) << c;
    }
    page_key alt = page_key_down(key, false, false, true);
    EXPECT_EQ(alt.action, page_key_action::type) << "alt+" << c;
    EXPECT_EQ(shown(alt.key), shown({0, alt_letter_scan(c)})) << "alt+" << c;
    std::string upper(1, char(c - 'a' + 'A'));
    EXPECT_EQ(shown(page_key_down(upper, true, false, false).key), shown({uint8_t(upper[0]), 0}));
  }
  for (const char* text : {"1", " ", "~", "\xC3\xA9", "\xE2\x96\x88"}) {  // é, a full block
    std::string cp437 = typed_text_cp437(text);
    ASSERT_EQ(cp437.size(), 1u) << text;
    page_key k = page_key_down(text, false, false, false);
    EXPECT_EQ(k.action, page_key_action::type) << text;
    EXPECT_EQ(shown(k.key), shown({uint8_t(cp437[0]), 0})) << text;
  }
  // What the program never sees: the browser keeps it.
  for (const char* key : {"Shift", "Control", "Alt", "CapsLock", "Unidentified", "\xE2\x82\xAC"})
    EXPECT_EQ(page_key_down(key, false, false, false).action, page_key_action::none) << key;
  EXPECT_EQ(page_key_down("1", false, true, false).action, page_key_action::none);
}
