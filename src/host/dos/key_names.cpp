// SPDX-License-Identifier: MIT
#include <string>

#include "dos/bios_keys.h"

namespace host {
namespace {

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
    if (name.size() > word.size() + 1 && name.substr(0, word.size()) == word &&
        (name[word.size()] == '+' || name[word.size()] == '-')) {
      modifiers |= m.bit;
      name.remove_prefix(word.size() + 1);
      return true;
    }
  }
  return false;
}

}  // namespace

bool key_named(std::string_view name, bios_key& out) {
  std::string small(name);
  for (char& c : small)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  std::string_view rest = small;
  uint8_t modifiers = 0;
  while (take_modifier(rest, modifiers)) {
  }
  if (modifiers == 0) return plain_key_named(rest, out);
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
