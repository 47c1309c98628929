// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "host/keys.h"

// The codes the BIOS keyboard service gives a program (INT 16h, and DOS's key reads over it): an
// ASCII code, or 0 and a scan code for a key without one. The window, the terminal and INTRO_KEYS
// all type keys from this one table.
namespace host {

struct bios_key {
  uint8_t ascii;
  uint8_t scan;
};

constexpr bios_key key_enter{keys::enter, 0x1C};
constexpr bios_key key_space{keys::space, 0x39};
constexpr bios_key key_esc{keys::esc, 0x01};
constexpr bios_key key_tab{keys::tab, 0x0F};
constexpr bios_key key_backspace{keys::backspace, 0x0E};
constexpr bios_key key_back_tab{0, keys::back_tab};  // Shift+Tab
constexpr bios_key key_up{0, keys::up};
constexpr bios_key key_down{0, keys::down};
constexpr bios_key key_left{0, keys::left};
constexpr bios_key key_right{0, keys::right};
constexpr bios_key key_home{0, keys::home};
constexpr bios_key key_end{0, keys::end};
constexpr bios_key key_page_up{0, keys::page_up};
constexpr bios_key key_page_down{0, keys::page_down};
constexpr bios_key key_insert{0, keys::insert};
constexpr bios_key key_delete{0, keys::del};
constexpr bios_key key_f1{0, keys::f1}, key_f2{0, keys::f2}, key_f3{0, keys::f3},
    key_f4{0, keys::f4}, key_f5{0, keys::f5}, key_f6{0, keys::f6}, key_f7{0, keys::f7},
    key_f8{0, keys::f8}, key_f9{0, keys::f9}, key_f10{0, keys::f10}, key_f11{0, keys::f11},
    key_f12{0, keys::f12};

// F1-F12 in order, for tables that number them.
constexpr bios_key function_keys[12] = {key_f1, key_f2, key_f3, key_f4,  key_f5,  key_f6,
                                        key_f7, key_f8, key_f9, key_f10, key_f11, key_f12};

// The codes of the keys that have no ASCII code with Shift, Ctrl or Alt held, as the enhanced
// keyboard's BIOS gives them (0 and the scan code). Shift changes only the function keys; where
// DOS has no code for a combination, the plain key's code serves.
struct modified_key {
  bios_key plain;
  uint8_t shift, ctrl, alt;
};

constexpr modified_key modified_keys[] = {
    {key_up, 0x48, 0x8D, 0x98},      {key_down, 0x50, 0x91, 0xA0},
    {key_left, 0x4B, 0x73, 0x9B},    {key_right, 0x4D, 0x74, 0x9D},
    {key_home, 0x47, 0x77, 0x97},    {key_end, 0x4F, 0x75, 0x9F},
    {key_page_up, 0x49, 0x84, 0x99}, {key_page_down, 0x51, 0x76, 0xA1},
    {key_insert, 0x52, 0x92, 0xA2},  {key_delete, 0x53, 0x93, 0xA3},
    {key_f1, 0x54, 0x5E, 0x68},      {key_f2, 0x55, 0x5F, 0x69},
    {key_f3, 0x56, 0x60, 0x6A},      {key_f4, 0x57, 0x61, 0x6B},
    {key_f5, 0x58, 0x62, 0x6C},      {key_f6, 0x59, 0x63, 0x6D},
    {key_f7, 0x5A, 0x64, 0x6E},      {key_f8, 0x5B, 0x65, 0x6F},
    {key_f9, 0x5C, 0x66, 0x70},      {key_f10, 0x5D, 0x67, 0x71},
    {key_f11, 0x87, 0x89, 0x8B},     {key_f12, 0x88, 0x8A, 0x8C},
};

enum key_modifier : uint8_t { modifier_shift = 1, modifier_alt = 2, modifier_ctrl = 4 };

// The key with the modifiers held (a mask of key_modifier): Alt wins over Ctrl, Ctrl over Shift.
constexpr bios_key with_modifiers(bios_key key, uint8_t modifiers) {
  if (key.ascii != 0 || modifiers == 0) return key;
  for (const modified_key& m : modified_keys)
    if (m.plain.scan == key.scan) {
      uint8_t scan = modifiers & modifier_alt    ? m.alt
                     : modifiers & modifier_ctrl ? m.ctrl
                                                 : m.shift;
      return {0, scan};
    }
  return key;
}

struct named_key {
  const char* name;
  bios_key key;
};

// The names INTRO_KEYS accepts for keys without a printable character, in small letters.
constexpr named_key key_names[] = {
    {"enter", key_enter},
    {"space", key_space},
    {"esc", key_esc},
    {"tab", key_tab},
    {"backspace", key_backspace},
    {"up", key_up},
    {"down", key_down},
    {"left", key_left},
    {"right", key_right},
    {"home", key_home},
    {"end", key_end},
    {"pgup", key_page_up},
    {"pgdn", key_page_down},
    {"ins", key_insert},
    {"del", key_delete},
    {"f1", key_f1},
    {"f2", key_f2},
    {"f3", key_f3},
    {"f4", key_f4},
    {"f5", key_f5},
    {"f6", key_f6},
    {"f7", key_f7},
    {"f8", key_f8},
    {"f9", key_f9},
    {"f10", key_f10},
    {"f11", key_f11},
    {"f12", key_f12},
};

// Alt with a letter: 0 and the letter key's scan code (Alt+A is 0, 1Eh). 0 if not a letter.
constexpr uint8_t alt_letter_scan(char letter) { return uint8_t(keys::alt(letter)); }

// The key a name stands for, as the keyboard gives it; false if no key has that name. A name is
// a printable character (itself, in its case), a key's name in any case, or MODIFIER+NAME (or
// MODIFIER-NAME) with shift, ctrl or alt: Ctrl or Alt with a letter (Ctrl+A is 1, Alt+A 0 and 1Eh),
// Shift+Tab, and Shift, Ctrl or Alt with a key of no ASCII code (the arrows, Home ... Delete,
// F1-F12). Also ASCII:SCAN in hex (81:00, 0d:1c), any key's two codes.
bool key_named(std::string_view name, bios_key& out);

// The name key_named takes for `key`: the character itself, a key's name (with its modifier), or
// ASCII:SCAN in hex where no name gives those codes.
std::string key_item_name(bios_key key);

}  // namespace host
