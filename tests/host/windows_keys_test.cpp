// SPDX-License-Identifier: MIT
// Windows' keys as the BIOS codes a program reads, for the console and the window alike: the
// virtual-key codes as Windows documents them.
#include "dos/windows_keys.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

// Each row is a key press as Windows reports it, a virtual-key code, the modifiers and the
// character typed, with the BIOS code windows_key_down should make of it. `code` is compared only
// where `has_code` is true; the other rows must give no value.
struct key_case {
  const char* what;
  unsigned vk;
  uint8_t modifiers;
  char16_t typed;
  bool has_code;
  bios_key code;
};

TEST(windows_keys, keys_become_the_bios_codes) {
  // Keys without a character have ascii 0 and are told apart by scan, while typed characters carry
  // their code page 437 byte and scan 0. Ctrl with a letter works without a typed character, as Z
  // is the 26th letter, but a plain letter without one gives nothing.
  const key_case cases[] = {
      {"Enter", 0x0D, 0, u'\r', true, key_enter},
      {"Esc", 0x1B, 0, 27, true, key_esc},
      {"Backspace", 0x08, 0, 8, true, key_backspace},
      {"Tab", 0x09, 0, 9, true, key_tab},
      {"Shift+Tab", 0x09, modifier_shift, 9, true, key_back_tab},
      {"up", 0x26, 0, 0, true, key_up},
      {"Ctrl+left", 0x25, modifier_ctrl, 0, true, {0, 0x73}},
      {"Alt+Page Down", 0x22, modifier_alt, 0, true, {0, 0xA1}},
      {"F1", 0x70, 0, 0, true, key_f1},
      {"Shift+F12", 0x7B, modifier_shift, 0, true, {0, 0x88}},
      {"Ctrl+C", 'C', modifier_ctrl, 3, true, {3, 0}},
      {"Ctrl+Z with no character", 'Z', modifier_ctrl, 0, true, {26, 0}},
      {"a", 'A', 0, u'a', true, {'a', 0}},
      {"A window's a: its character comes later", 'A', 0, 0, false, {}},
      {"e acute in code page 437", 0, 0, u'\u00e9', true, {0x82, 0}},
      {"a character the code page lacks", 0, 0, u'\u20ac', false, {}},
      {"Shift alone", 0x10, modifier_shift, 0, false, {}},
      {"Ctrl+Z", 'Z', modifier_ctrl, 26, true, {26, 0}},
      {"Home", 0x24, 0, 0, true, key_home},
      {"Delete", 0x2E, 0, 0, true, key_delete},
      {"F6", 0x75, 0, 0, true, key_f6},
      {"box drawing in code page 437", 0, 0, u'\u2500', true, {0xC4, 0}},
      {"half a character (a surrogate)", 0, 0, char16_t(0xD83D), false, {}},
  };
  for (const key_case& c : cases) {
    std::optional<bios_key> k = windows_key_down(c.vk, c.modifiers, c.typed);
    ASSERT_EQ(k.has_value(), c.has_code) << c.what;
    // An expected absence ends here, before k is read.
    if (!k) continue;
    EXPECT_EQ(k->ascii, c.code.ascii) << c.what;
    EXPECT_EQ(k->scan, c.code.scan) << c.what;
  }
}

}  // namespace
