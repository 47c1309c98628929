// SPDX-License-Identifier: MIT
#include "dos/page_keys.h"

#include "dos/cp437.h"

namespace host {
namespace {

// Turns a browser's key name and modifiers into a BIOS key by trying rules in turn, the first
// match deciding. The browser's own shortcuts come first, then Ctrl or Alt with a letter, then the
// named keys in the table. What is left is looked up as a code page 437 character.
struct page_key_name {
  const char* name;  // KeyboardEvent.key
  bios_key key;
};

constexpr page_key_name named_keys[] = {
    {"Enter", key_enter},
    {"Escape", key_esc},
    {"Backspace", key_backspace},
    {"Tab", key_tab},
    {"ArrowUp", key_up},
    {"ArrowDown", key_down},
    {"ArrowLeft", key_left},
    {"ArrowRight", key_right},
    {"Home", key_home},
    {"End", key_end},
    {"PageUp", key_page_up},
    {"PageDown", key_page_down},
    {"Insert", key_insert},
    {"Delete", key_delete},
    {"F1", key_f1},
    {"F2", key_f2},
    {"F3", key_f3},
    {"F4", key_f4},
    {"F5", key_f5},
    {"F6", key_f6},
    {"F7", key_f7},
    {"F8", key_f8},
    {"F9", key_f9},
    {"F10", key_f10},
    {"F11", key_f11},
    {"F12", key_f12},
};

bool letter(std::string_view key) {
  return key.size() == 1 && ((key[0] >= 'a' && key[0] <= 'z') || (key[0] >= 'A' && key[0] <= 'Z'));
}

page_key typed(bios_key k) { return {page_key_action::type, k}; }

bool browsers_own(std::string_view key, bool shift, bool ctrl, bool alt) {
  if (key == "F5" || key == "F11" || key == "F12") return true;
  if (alt && key == "Enter") return true;
  if (shift && !ctrl && key == "Tab") return true;
  if (!ctrl) return false;
  // Letters are listed in both cases because Shift or Caps Lock changes the name the browser
  // gives.
  for (std::string_view k : {"r", "R", "l", "L", "t", "T", "w", "W", "Tab", "+", "=", "-", "0"})
    if (key == k) return true;
  return false;
}

}  // namespace

page_key page_key_down(std::string_view key, bool shift, bool ctrl, bool alt) {
  if (browsers_own(key, shift, ctrl, alt)) return {page_key_action::none, {}};
  // Setting bit 0x20 folds the case: 'C' (0x43) becomes 'c' (0x63), and 0x63 - 0x61 + 1 gives 3,
  // the code of Ctrl-C.
  if (ctrl && letter(key)) return typed({uint8_t((key[0] | 0x20) - 'a' + 1), 0});
  if (alt && letter(key)) return typed({0, alt_letter_scan(key[0])});
  uint8_t modifiers =
      uint8_t((shift ? modifier_shift : 0) | (ctrl ? modifier_ctrl : 0) | (alt ? modifier_alt : 0));
  for (const page_key_name& k : named_keys)
    if (key == k.name) return typed(with_modifiers(k.key, modifiers));
  // Without this, Ctrl or Alt with a digit or sign would type the plain character.
  if (ctrl || alt) return {page_key_action::none, {}};
  uint8_t c = cp437_from_utf8(key);
  // A result of 0 counts as no character, so nothing is typed.
  if (c == 0) return {page_key_action::none, {}};
  return typed({c, 0});
}

}  // namespace host
