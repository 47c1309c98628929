// SPDX-License-Identifier: MIT
#include <string>

#include "dos/bios_keys.h"

namespace host {
namespace {

// Translates between the key names of INTRO_KEYS and the BIOS code pairs, in both directions.
// key_named strips modifiers off the front of a name and looks up what is left; key_item_name
// searches the same tables backwards and falls back to hex, so every code pair gets some name.
struct modifier_name {
  const char* name;
  uint8_t bit;
};

constexpr modifier_name modifier_names[] = {
    {"shift", modifier_shift}, {"ctrl", modifier_ctrl}, {"alt", modifier_alt}};

bool plain_key_named(std::string_view name, bios_key& out) {
  for (const named_key& k : key_names)
    if (name == k.name) {
      out = k.key;
      return true;
    }
  return false;
}

// Takes "shift+", "ctrl-" and the like off the front of `name`, into `modifiers`.
bool take_modifier(std::string_view& name, uint8_t& modifiers) {
  for (const modifier_name& m : modifier_names) {
    std::string_view word = m.name;
    // At least one character must follow the separator, so "ctrl+" alone is not taken as a
    // modifier.
    if (name.size() > word.size() + 1 && name.substr(0, word.size()) == word &&
        (name[word.size()] == '+' || name[word.size()] == '-')) {
      modifiers |= m.bit;
      name.remove_prefix(word.size() + 1);
      return true;
    }
  }
  return false;
}

// Capitals need no case here, as key_named lowers the name first; -1 marks a character that is not
// a hex digit.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ASCII:SCAN, two hex digits each.
bool raw_key(std::string_view name, bios_key& out) {
  if (name.size() != 5 || name[2] != ':') return false;
  int d[4] = {hex_digit(name[0]), hex_digit(name[1]), hex_digit(name[3]), hex_digit(name[4])};
  for (int v : d)
    if (v < 0) return false;
  // "81:00" gives the digits 8, 1, 0, 0, hence ASCII 81h and scan 0.
  out = {uint8_t(d[0] << 4 | d[1]), uint8_t(d[2] << 4 | d[3])};
  return true;
}

const char* plain_name_of(bios_key key) {
  for (const named_key& k : key_names)
    if (k.key.ascii == key.ascii && k.key.scan == key.scan) return k.name;
  return nullptr;
}

}  // namespace

std::string key_item_name(bios_key key) {
  if (key.scan == 0 && key.ascii > ' ' && key.ascii < 127) return std::string(1, char(key.ascii));
  if (const char* name = plain_name_of(key)) return name;
  // Scan 0 tells Ctrl+M (13, 0) from Enter, whose scan code is 1Ch and which the lookup above has
  // already named.
  if (key.scan == 0 && key.ascii >= 1 && key.ascii <= 26)
    return std::string("ctrl+") + char('a' + key.ascii - 1);
  if (key.ascii == key_back_tab.ascii && key.scan == key_back_tab.scan) return "shift+tab";
  if (key.ascii == 0) {
    for (char letter = 'a'; letter <= 'z'; ++letter)
      if (alt_letter_scan(letter) == key.scan) return std::string("alt+") + letter;
    for (const modified_key& m : modified_keys) {
      const char* plain = plain_name_of(m.plain);
      if (!plain) continue;
      // In effect this names the function keys: Shift leaves the other keys' codes unchanged, so
      // they were found as plain keys above.
      if (m.shift == key.scan) return std::string("shift+") + plain;
      if (m.ctrl == key.scan) return std::string("ctrl+") + plain;
      if (m.alt == key.scan) return std::string("alt+") + plain;
    }
  }
  static const char hex[] = "0123456789abcdef";
  return {hex[key.ascii >> 4], hex[key.ascii & 15], ':', hex[key.scan >> 4], hex[key.scan & 15]};
}

bool key_named(std::string_view name, bios_key& out) {
  // Tested before the name is lowered, so "A" and "a" stay different keys.
  if (name.size() == 1 && name[0] > ' ' && name[0] < 127) {  // the character itself, in its case
    out = {uint8_t(name[0]), 0};
    return true;
  }
  std::string small(name);
  for (char& c : small)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // A view into `small`, which must outlive it.
  std::string_view rest = small;
  uint8_t modifiers = 0;
  // Modifiers may be stacked in any order: "ctrl+alt+a" sets both bits, and Alt then wins, giving
  // 0 and 1Eh.
  while (take_modifier(rest, modifiers)) {
  }
  if (modifiers == 0) return plain_key_named(rest, out) || raw_key(rest, out);
  if (rest.size() == 1 && rest[0] >= 'a' && rest[0] <= 'z') {
    if (modifiers & modifier_alt)
      out = {0, alt_letter_scan(rest[0])};
    else if (modifiers & modifier_ctrl)
      out = {uint8_t(rest[0] - 'a' + 1), 0};
    else
      return false;  // Shift with a letter is the capital itself
    return true;
  }
  bios_key plain;
  if (!plain_key_named(rest, plain)) return false;
  // Tab has an ASCII code, so it must be handled before the test below refuses such keys.
  if (plain.scan == key_tab.scan && plain.ascii == key_tab.ascii) {
    if (modifiers != modifier_shift) return false;
    out = key_back_tab;
    return true;
  }
  if (plain.ascii != 0) return false;  // Enter, Esc and the like have no other codes here
  out = with_modifiers(plain, modifiers);
  return true;
}

}  // namespace host
