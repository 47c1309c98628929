// SPDX-License-Identifier: MIT
#include "dos/windows_keys.h"

#include <string>

#include "dos/cp437.h"

namespace host {
namespace {

struct virtual_key_code {
  unsigned vk;
  bios_key key;
};

// Keys without an ASCII code reach the program as 0 and then their scan code.
constexpr virtual_key_code extended_keys[] = {
    {virtual_key::up, key_up},           {virtual_key::down, key_down},
    {virtual_key::left, key_left},       {virtual_key::right, key_right},
    {virtual_key::home, key_home},       {virtual_key::end, key_end},
    {virtual_key::page_up, key_page_up}, {virtual_key::page_down, key_page_down},
    {virtual_key::insert, key_insert},   {virtual_key::delete_key, key_delete},
    {virtual_key::f1, key_f1},           {virtual_key::f1 + 1, key_f2},
    {virtual_key::f1 + 2, key_f3},       {virtual_key::f1 + 3, key_f4},
    {virtual_key::f1 + 4, key_f5},       {virtual_key::f1 + 5, key_f6},
    {virtual_key::f1 + 6, key_f7},       {virtual_key::f1 + 7, key_f8},
    {virtual_key::f1 + 8, key_f9},       {virtual_key::f1 + 9, key_f10},
    {virtual_key::f1 + 10, key_f11},     {virtual_key::f1 + 11, key_f12},
};

// Keys with an ASCII code of their own, whatever character Windows makes of them.
constexpr virtual_key_code control_keys[] = {
    {virtual_key::enter, key_enter},
    {virtual_key::escape, key_esc},
    {virtual_key::tab, key_tab},
    {virtual_key::back, key_backspace},
};

// A UTF-16 unit outside the surrogates as its UTF-8 bytes.
std::string utf8_of_unit(char16_t unit) {
  std::string s;
  if (unit < 0x80) {
    s += char(unit);
  } else if (unit < 0x800) {
    s += char(0xC0 | unit >> 6);
    s += char(0x80 | (unit & 0x3F));
  } else {
    s += char(0xE0 | unit >> 12);
    s += char(0x80 | (unit >> 6 & 0x3F));
    s += char(0x80 | (unit & 0x3F));
  }
  return s;
}

bool surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDFFF; }

}  // namespace

std::optional<bios_key> windows_typed(char16_t typed) {
  if (typed == 0 || surrogate(typed)) return std::nullopt;
  if (typed < 0x20) return bios_key{uint8_t(typed), 0};  // a control code: Ctrl+A is 1
  if (uint8_t c = cp437_from_utf8(utf8_of_unit(typed))) return bios_key{c, 0};
  return std::nullopt;
}

std::optional<bios_key> windows_key_down(unsigned code, uint8_t modifiers, char16_t typed) {
  if (code == virtual_key::tab && (modifiers & modifier_shift)) return key_back_tab;
  for (const virtual_key_code& k : control_keys)
    if (k.vk == code) return k.key;
  for (const virtual_key_code& k : extended_keys)
    if (k.vk == code) return with_modifiers(k.key, modifiers);
  // Ctrl with a letter is its control code, Ctrl+A 1 to Ctrl+Z 26, in every layout.
  if ((modifiers & modifier_ctrl) && !(modifiers & modifier_alt) && code >= 'A' && code <= 'Z')
    return bios_key{uint8_t(code - 'A' + 1), 0};
  return windows_typed(typed);
}

}  // namespace host
