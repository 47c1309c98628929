// SPDX-License-Identifier: MIT
#include "dos/sdl_keys.h"

#include <algorithm>
#include <cstring>

#include "dos/cp437.h"

namespace host {
namespace {

struct extended_key {
  SDL_Keycode sym;
  bios_key key;
};
// Keys without an ASCII code reach the program as 0 and then their scan code.
constexpr extended_key extended_keys[] = {
    {SDLK_UP, key_up},          {SDLK_DOWN, key_down},
    {SDLK_LEFT, key_left},      {SDLK_RIGHT, key_right},
    {SDLK_HOME, key_home},      {SDLK_END, key_end},
    {SDLK_PAGEUP, key_page_up}, {SDLK_PAGEDOWN, key_page_down},
    {SDLK_INSERT, key_insert},  {SDLK_DELETE, key_delete},
    {SDLK_F1, key_f1},          {SDLK_F2, key_f2},
    {SDLK_F3, key_f3},          {SDLK_F4, key_f4},
    {SDLK_F5, key_f5},          {SDLK_F6, key_f6},
    {SDLK_F7, key_f7},          {SDLK_F8, key_f8},
    {SDLK_F9, key_f9},          {SDLK_F10, key_f10},
    {SDLK_F11, key_f11},        {SDLK_F12, key_f12},
};

// Keys with an ASCII code of their own that SDL gives no text for.
constexpr extended_key control_keys[] = {
    {SDLK_RETURN, key_enter}, {SDLK_KP_ENTER, key_enter},      {SDLK_ESCAPE, key_esc},
    {SDLK_TAB, key_tab},      {SDLK_BACKSPACE, key_backspace},
};

window_key typed(bios_key k) { return {window_key_action::type, k}; }

// The length of the UTF-8 sequence a byte leads; a stray continuation byte counts as one.
size_t utf8_length(unsigned char lead) {
  return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// SDL's modifier state as the BIOS key table's modifier bits.
uint8_t modifiers_of(uint16_t mod) {
  return uint8_t((mod & KMOD_SHIFT ? modifier_shift : 0) | (mod & KMOD_CTRL ? modifier_ctrl : 0) |
                 (mod & KMOD_ALT ? modifier_alt : 0));
}

}  // namespace

window_key window_key_down(SDL_Keycode sym, uint16_t mod) {
  bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
  if (enter && (mod & KMOD_ALT)) return {window_key_action::toggle_full_screen, {}};
  if (sym == SDLK_F12 && (mod & KMOD_CTRL)) return {window_key_action::save_screenshot, {}};
  // Ctrl with a letter is its control code, Ctrl+A 1 to Ctrl+Z 26; SDL types no text for it.
  if ((mod & KMOD_CTRL) && sym >= SDLK_a && sym <= SDLK_z)
    return typed({uint8_t(sym - SDLK_a + 1), 0});
  if (sym == SDLK_TAB && (mod & KMOD_SHIFT)) return typed(key_back_tab);
  for (const extended_key& k : control_keys)
    if (k.sym == sym) return typed(k.key);
  for (const extended_key& k : extended_keys)
    if (k.sym == sym) return typed(with_modifiers(k.key, modifiers_of(mod)));
  return {window_key_action::none, {}};
}

std::string typed_text_cp437(const char* utf8) {
  std::string out;
  for (const char* p = utf8; *p;) {
    size_t n = utf8_length(static_cast<unsigned char>(*p));
    if (std::strlen(p) < n) break;  // a character cut short ends the text
    if (uint8_t c = cp437_from_utf8({p, n})) out += char(c);
    p += n;
  }
  return out;
}

}  // namespace host
