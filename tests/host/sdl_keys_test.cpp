// SPDX-License-Identifier: MIT
// The window's keys as the emulated PC receives them. Expected codes are written out
// as the BIOS gives them, not taken from the host's own table.
#include "dos/sdl_keys.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "dos/bios_keys.h"
#include "dos/cp437.h"

using namespace host;

namespace {

// Makes bytes printable for failure messages: "ab" becomes "61 62 ". The loop variable is unsigned
// because a negative char would be widened and print as FFFFFF84 rather than 84. The buffer fits
// two digits, a space and the terminator exactly.
std::string hex(const std::string& bytes) {
  std::string out;
  char b[4];
  for (unsigned char c : bytes) {
    std::snprintf(b, sizeof b, "%02X ", c);
    out += b;
  }
  return out;
}

}  // namespace

TEST(window_keys, translate_to_bios_codes) {
  using enum window_key_action;
  // For keys without a character, ascii is 0 and scan tells them apart. The Ctrl+letter rows are
  // the reverse: the control code in ascii and a scan of 0. Rows whose action isn't `type` leave
  // both at 0, and the loop doesn't compare them.
  struct Case {
    const char* name;
    SDL_Keycode sym;
    uint16_t mod;
    window_key_action action;
    uint8_t ascii, scan;
  };
  // Modifiers change the code, not just the character: Left is 0x4B, but 0x73 with Ctrl. Some
  // pairs mark a boundary: F12 is typed alone and saves a screenshot with Ctrl, and Enter is typed
  // with Ctrl but toggles full screen with Alt.
  const Case cases[] = {
      {"Enter", SDLK_RETURN, KMOD_NONE, type, 0x0D, 0x1C},
      {"keypad Enter", SDLK_KP_ENTER, KMOD_NONE, type, 0x0D, 0x1C},
      {"Ctrl+Enter is Enter", SDLK_RETURN, KMOD_LCTRL, type, 0x0D, 0x1C},
      {"Esc", SDLK_ESCAPE, KMOD_NONE, type, 0x1B, 0x01},
      {"Backspace", SDLK_BACKSPACE, KMOD_NONE, type, 0x08, 0x0E},
      {"Tab", SDLK_TAB, KMOD_NONE, type, 0x09, 0x0F},
      {"Ctrl+A", SDLK_a, KMOD_LCTRL, type, 0x01, 0},
      {"Ctrl+C", SDLK_c, KMOD_LCTRL, type, 0x03, 0},
      {"right Ctrl+M", SDLK_m, KMOD_RCTRL, type, 0x0D, 0},
      {"Ctrl+Shift+Z", SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, type, 0x1A, 0},
      {"Up", SDLK_UP, KMOD_NONE, type, 0, 0x48},
      {"Down", SDLK_DOWN, KMOD_NONE, type, 0, 0x50},
      {"Left", SDLK_LEFT, KMOD_NONE, type, 0, 0x4B},
      {"Right", SDLK_RIGHT, KMOD_NONE, type, 0, 0x4D},
      {"Home", SDLK_HOME, KMOD_NONE, type, 0, 0x47},
      {"End", SDLK_END, KMOD_NONE, type, 0, 0x4F},
      {"Page Up", SDLK_PAGEUP, KMOD_NONE, type, 0, 0x49},
      {"Page Down", SDLK_PAGEDOWN, KMOD_NONE, type, 0, 0x51},
      {"Insert", SDLK_INSERT, KMOD_NONE, type, 0, 0x52},
      {"Delete", SDLK_DELETE, KMOD_NONE, type, 0, 0x53},
      {"F12 without Ctrl", SDLK_F12, KMOD_NONE, type, 0, 0x86},
      {"Shift+Tab", SDLK_TAB, KMOD_LSHIFT, type, 0, 0x0F},
      {"Ctrl+Left", SDLK_LEFT, KMOD_LCTRL, type, 0, 0x73},
      {"Ctrl+Right", SDLK_RIGHT, KMOD_RCTRL, type, 0, 0x74},
      {"Ctrl+Up", SDLK_UP, KMOD_LCTRL, type, 0, 0x8D},
      {"Shift+Up: as Up", SDLK_UP, KMOD_LSHIFT, type, 0, 0x48},
      {"Shift+F1", SDLK_F1, KMOD_RSHIFT, type, 0, 0x54},
      {"Ctrl+F1", SDLK_F1, KMOD_LCTRL, type, 0, 0x5E},
      {"Alt+F1", SDLK_F1, KMOD_LALT, type, 0, 0x68},
      {"Shift+F11", SDLK_F11, KMOD_LSHIFT, type, 0, 0x87},
      {"Alt+F12", SDLK_F12, KMOD_LALT, type, 0, 0x8C},
      {"Ctrl+Alt+Delete: Alt wins", SDLK_DELETE, KMOD_LCTRL | KMOD_LALT, type, 0, 0xA3},
      {"Alt+Enter", SDLK_RETURN, KMOD_LALT, toggle_full_screen, 0, 0},
      {"right Alt+keypad Enter", SDLK_KP_ENTER, KMOD_RALT, toggle_full_screen, 0, 0},
      {"Ctrl+F12", SDLK_F12, KMOD_LCTRL, save_screenshot, 0, 0},
      {"right Ctrl+F12", SDLK_F12, KMOD_RCTRL, save_screenshot, 0, 0},
      // These come as text input, or not at all.
      {"a", SDLK_a, KMOD_NONE, none, 0, 0},
      {"Shift+a", SDLK_a, KMOD_LSHIFT, none, 0, 0},
      {"space", SDLK_SPACE, KMOD_NONE, none, 0, 0},
      {"1", SDLK_1, KMOD_NONE, none, 0, 0},
      {"Shift alone", SDLK_LSHIFT, KMOD_LSHIFT, none, 0, 0},
      {"Ctrl alone", SDLK_LCTRL, KMOD_LCTRL, none, 0, 0},
  };
  for (const Case& c : cases) {
    window_key k = window_key_down(c.sym, c.mod);
    EXPECT_EQ(int(k.action), int(c.action)) << c.name;
    // The other actions type nothing, so their key codes carry no meaning to check.
    if (c.action != type) continue;
    EXPECT_EQ(k.key.ascii, c.ascii) << c.name;
    EXPECT_EQ(k.key.scan, c.scan) << c.name;
  }
}

TEST(window_keys, every_ctrl_letter_is_its_control_code) {
  for (int i = 0; i < 26; ++i) {
    window_key k = window_key_down(SDL_Keycode(SDLK_a + i), KMOD_LCTRL);
    EXPECT_EQ(int(k.action), int(window_key_action::type)) << char('A' + i);
    EXPECT_EQ(k.key.ascii, i + 1) << "Ctrl+" << char('A' + i);
  }
}

TEST(window_keys, every_function_key_is_its_scan_code) {
  const SDL_Keycode keys[12] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4,  SDLK_F5,  SDLK_F6,
                                SDLK_F7, SDLK_F8, SDLK_F9, SDLK_F10, SDLK_F11, SDLK_F12};
  // F1-F10 have the scan codes of the original keyboard, F11 and F12 those of the enhanced one.
  const uint8_t scans[12] = {0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40,
                             0x41, 0x42, 0x43, 0x44, 0x85, 0x86};
  // The two arrays run in step. Codes rise by one from F1 to F10 and then jump from 0x44 to 0x85,
  // so F11 and F12 can't be had by counting on from F1.
  for (int i = 0; i < 12; ++i) {
    window_key k = window_key_down(keys[i], KMOD_NONE);
    EXPECT_EQ(int(k.action), int(window_key_action::type)) << "F" << i + 1;
    EXPECT_EQ(k.key.ascii, 0) << "F" << i + 1;
    EXPECT_EQ(k.key.scan, scans[i]) << "F" << i + 1;
  }
}

TEST(window_text, typed_utf8_becomes_code_page_437) {
  struct Case {
    const char* name;
    const char* utf8;
    // An empty string means that the character is dropped; no substitute such as a question mark
    // takes its place.
    std::string cp437;
  };
  // Some literals are split before "b" because a hex escape takes in every hex digit after it, and
  // b is one. The stray 0x80 must vanish rather than pass through, since that byte is a C cedilla
  // in the code page.
  const Case cases[] = {
      {"ASCII as it is", "Az 09~!", "Az 09~!"},
      {"small umlauts", "\xc3\xa4\xc3\xb6\xc3\xbc", "\x84\x94\x81"},
      {"capital umlauts", "\xc3\x84\xc3\x96\xc3\x9c", "\x8E\x99\x9A"},
      {"sharp s", "\xc3\x9f", "\xE1"},
      {"e acute, C cedilla", "\xc3\xa9\xc3\x87", "\x82\x80"},
      {"pound, half", "\xc2\xa3\xc2\xbd", "\x9C\xAB"},
      {"three-byte: box line, full block", "\xe2\x94\x80\xe2\x96\x88", "\xC4\xDB"},
      {"no-break space is the last byte", "\xc2\xa0", "\xFF"},
      {"euro sign: not in the code page", "\xe2\x82\xac", ""},
      {"four-byte emoji: not in the code page", "\xf0\x9f\x98\x80", ""},
      {"missing ones left out between others",
       "a\xe2\x82\xac"
       "b",
       "ab"},
      {"stray continuation byte left out",
       "a\x80"
       "b",
       "ab"},
      {"a character cut short ends the text", "a\xc3", "a"},
      {"empty", "", ""},
  };
  // Compared as hex, so that a failure shows the byte values and not characters the terminal may
  // be unable to display.
  for (const Case& c : cases) EXPECT_EQ(hex(typed_text_cp437(c.utf8)), hex(c.cp437)) << c.name;
}

// Every character of the code page's upper half, typed, is found as its own byte.
TEST(window_text, every_upper_half_character_is_found) {
  // b is an int so that the loop can end: a uint8_t would go from 0xFF back to 0. The table starts
  // at byte 0x80, hence the subtraction. If two bytes had the same character, at least one of them
  // would fail here.
  for (int b = 0x80; b <= 0xFF; ++b)
    EXPECT_EQ(hex(typed_text_cp437(cp437_high_utf8[b - 0x80])), hex(std::string(1, char(b))))
        << "byte " << b;
}

// A scripted key arrives with the codes the window gives for the key itself.
TEST(key_names, a_named_key_has_the_codes_the_window_types) {
  struct Case {
    const char* name;
    SDL_Keycode sym;
    uint16_t mod;
  };
  // The names cover both separators, + and -, an upper-case letter, and short forms such as pgdn
  // and ins. Each row gives the key press that must have the same codes; a right Ctrl counts as
  // much as a left one.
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
    // A key that triggers a window action has no codes to compare, so each row has to be one that
    // types. That is why F12 appears here with Alt and not with Ctrl, which saves a screenshot.
    ASSERT_EQ(typed.action, window_key_action::type) << c.name;
    // Both sides come from the host's code, so this shows that they agree, not that they are
    // right. The tests above hold the window's side to codes written out by hand.
    EXPECT_EQ(named.ascii, typed.key.ascii) << c.name;
    EXPECT_EQ(named.scan, typed.key.scan) << c.name;
  }
}
