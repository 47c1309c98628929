// SPDX-License-Identifier: MIT
// Windows' keys as the BIOS codes a program reads, for the console and the window alike.
#include "dos/windows_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

using namespace host;

namespace {

// Runs a table of Windows key events through windows_key_down and compares each result with the
// expected BIOS pair of ASCII and scan bytes. A row gives the virtual key, the modifiers held and
// the character typed with them, and has_code says whether a code must come back at all. Where
// has_code is false, code stays empty and is not compared.
struct key_case {
  const char* what;
  unsigned vk;
  uint8_t modifiers;
  wchar_t typed;
  bool has_code;
  bios_key code;
};

TEST(windows_keys, keys_become_the_bios_codes) {
  const key_case cases[] = {
      {"Enter", VK_RETURN, 0, L'\r', true, key_enter},
      {"Esc", VK_ESCAPE, 0, 27, true, key_esc},
      {"Backspace", VK_BACK, 0, 8, true, key_backspace},
      {"Tab", VK_TAB, 0, 9, true, key_tab},
      {"Shift+Tab", VK_TAB, modifier_shift, 9, true, key_back_tab},
      {"up", VK_UP, 0, 0, true, key_up},
      {"Ctrl+left", VK_LEFT, modifier_ctrl, 0, true, {0, 0x73}},
      {"Alt+Page Down", VK_NEXT, modifier_alt, 0, true, {0, 0xA1}},
      {"F1", VK_F1, 0, 0, true, key_f1},
      {"Shift+F12", VK_F12, modifier_shift, 0, true, {0, 0x88}},
      {"Ctrl+C", 'C', modifier_ctrl, 3, true, {3, 0}},
      {"Ctrl+Z with no character", 'Z', modifier_ctrl, 0, true, {26, 0}},
      {"a", 'A', 0, L'a', true, {'a', 0}},
      {"A window's a: its character comes later", 'A', 0, 0, false, {}},
      {"e acute in code page 437", 0, 0, L'\u00e9', true, {0x82, 0}},
      {"a character the code page lacks", 0, 0, L'\u20ac', false, {}},
      {"Shift alone", VK_SHIFT, modifier_shift, 0, false, {}},
  };
  for (const key_case& c : cases) {
    std::optional<bios_key> k = windows_key_down(c.vk, c.modifiers, c.typed);
    // ASSERT ends the whole test at the first row that wrongly has or lacks a code, so the lines
    // below dereference k only when it holds one.
    ASSERT_EQ(k.has_value(), c.has_code) << c.what;
    if (!k) continue;
    EXPECT_EQ(k->ascii, c.code.ascii) << c.what;
    EXPECT_EQ(k->scan, c.code.scan) << c.what;
  }
}

}  // namespace
