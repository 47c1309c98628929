// SPDX-License-Identifier: MIT
#include "dos/windows_keys.h"

#include <windows.h>

#include <string>

#include "board/windows_text.h"
#include "dos/cp437.h"

namespace host {
namespace {

struct virtual_key_code {
  unsigned vk;
  bios_key key;
};

// Keys without an ASCII code reach the program as 0 and then their scan code.
constexpr virtual_key_code extended_keys[] = {
    {VK_UP, key_up},         {VK_DOWN, key_down},      {VK_LEFT, key_left},
    {VK_RIGHT, key_right},   {VK_HOME, key_home},      {VK_END, key_end},
    {VK_PRIOR, key_page_up}, {VK_NEXT, key_page_down}, {VK_INSERT, key_insert},
    {VK_DELETE, key_delete}, {VK_F1, key_f1},          {VK_F2, key_f2},
    {VK_F3, key_f3},         {VK_F4, key_f4},          {VK_F5, key_f5},
    {VK_F6, key_f6},         {VK_F7, key_f7},          {VK_F8, key_f8},
    {VK_F9, key_f9},         {VK_F10, key_f10},        {VK_F11, key_f11},
    {VK_F12, key_f12},
};

// Keys with an ASCII code of their own, whatever character Windows makes of them.
constexpr virtual_key_code control_keys[] = {
    {VK_RETURN, key_enter},
    {VK_ESCAPE, key_esc},
    {VK_TAB, key_tab},
    {VK_BACK, key_backspace},
};

}  // namespace

std::optional<bios_key> windows_typed(wchar_t typed) {
  if (typed == 0) return std::nullopt;
  if (typed < 0x20) return bios_key{uint8_t(typed), 0};  // a control code: Ctrl+A is 1
  const wchar_t text[2] = {typed, 0};
  std::string utf8 = utf8_of(text);
  if (uint8_t c = utf8.empty() ? 0 : cp437_from_utf8(utf8)) return bios_key{c, 0};
  return std::nullopt;
}

std::optional<bios_key> windows_key_down(unsigned virtual_key, uint8_t modifiers, wchar_t typed) {
  if (virtual_key == VK_TAB && (modifiers & modifier_shift)) return key_back_tab;
  for (const virtual_key_code& k : control_keys)
    if (k.vk == virtual_key) return k.key;
  for (const virtual_key_code& k : extended_keys)
    if (k.vk == virtual_key) return with_modifiers(k.key, modifiers);
  // Ctrl with a letter is its control code, Ctrl+A 1 to Ctrl+Z 26, in every layout.
  if ((modifiers & modifier_ctrl) && !(modifiers & modifier_alt) && virtual_key >= 'A' &&
      virtual_key <= 'Z')
    return bios_key{uint8_t(virtual_key - 'A' + 1), 0};
  return windows_typed(typed);
}

}  // namespace host
