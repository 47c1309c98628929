// SPDX-License-Identifier: MIT
#include "dos/terminal_keys.h"

#include <cstdlib>
#include <utility>

#include "host/mouse.h"

namespace host {
namespace {

constexpr char esc = '\033';
constexpr char csi_introducer = '[';
constexpr char ss3_introducer = 'O';
constexpr char apc_introducer = '_';
constexpr char string_terminator = '\\';  // after Esc
// Longer than any answer the display asks for; a longer string is not waited for.
constexpr size_t longest_sequence = 512;
// Longer than any key sequence, mouse report or answer of CSI a terminal sends (the device
// attributes are the longest, some 30 bytes): an open CSI or SS3 longer than this is junk, and is
// dropped at once rather than held.
constexpr size_t longest_control_sequence = 64;

constexpr uint8_t xterm_meta = 8;  // in an xterm modifier parameter, less one; taken as Alt

// The final byte of a CSI or SS3 key sequence without a number: ESC [ A, ESC O P, ESC [ 1 ; 5 A.
struct lettered_key {
  char final;
  bios_key key;
};
constexpr lettered_key lettered_keys[] = {
    {'A', key_up},  {'B', key_down}, {'C', key_right}, {'D', key_left}, {'H', key_home},
    {'F', key_end}, {'P', key_f1},   {'Q', key_f2},    {'R', key_f3},   {'S', key_f4},
};

// The number of a VT220 sequence ESC [ n ~.
struct numbered_key {
  int number;
  bios_key key;
};
constexpr numbered_key numbered_keys[] = {
    {1, key_home},      {2, key_insert}, {3, key_delete}, {4, key_end},  {5, key_page_up},
    {6, key_page_down}, {7, key_home},   {8, key_end},    {11, key_f1},  {12, key_f2},
    {13, key_f3},       {14, key_f4},    {15, key_f5},    {17, key_f6},  {18, key_f7},
    {19, key_f8},       {20, key_f9},    {21, key_f10},   {23, key_f11}, {24, key_f12},
};

constexpr char window_report = 't';  // the answer to a window query: ESC [ 6 ; h ; w t

bool is_parameter(char c) { return c >= 0x30 && c <= 0x3F; }
bool is_intermediate(char c) { return c >= 0x20 && c <= 0x2F; }
bool is_final(char c) { return c >= 0x40 && c <= 0x7E; }
bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The numbers of "1;5" (an empty one is 0).
std::vector<int> numbers(const std::string& text) {
  std::vector<int> v(1, 0);
  for (char c : text) {
    if (c == ';' || c == ':')
      v.push_back(0);
    else if (c >= '0' && c <= '9' && v.back() < 100000)
      v.back() = v.back() * 10 + (c - '0');
  }
  return v;
}

// An xterm modifier parameter (1 + the sum of Shift 1, Alt 2, Ctrl 4, Meta 8) as key_modifier bits.
uint8_t modifiers_of(int parameter) {
  if (parameter < 2) return 0;
  int bits = parameter - 1;
  uint8_t m = uint8_t(bits & (modifier_shift | modifier_alt | modifier_ctrl));
  if (bits & xterm_meta) m |= modifier_alt;
  return m;
}

void push_key(bios_key k, std::vector<terminal_event>& out) {
  terminal_event e;
  e.kind = terminal_event::key;
  e.typed = k;
  out.push_back(e);
}

void push_reply(char kind, std::string text, std::vector<terminal_event>& out) {
  terminal_event e;
  e.kind = terminal_event::reply;
  e.reply_kind = kind;
  e.reply_text = std::move(text);
  out.push_back(e);
}

// Ctrl+@ (Ctrl+2 on a PC): the terminal sends a NUL byte, the BIOS 0 and the scan code of 2.
constexpr bios_key key_ctrl_at{0, 0x03};

// A byte as the key it is alone; Esc is the Esc key with its scan code.
void push_byte(char c, std::vector<terminal_event>& out) {
  push_key(c == esc ? key_esc : c == 0 ? key_ctrl_at : bios_key{uint8_t(c), 0}, out);
}

}  // namespace

terminal_key_decoder::state terminal_key_decoder::classify() const {
  size_t n = held_.size();
  if (n == 1) return state::open;
  char kind = held_[1];
  char last = held_[n - 1];
  if ((kind == csi_introducer || kind == ss3_introducer) && n > longest_control_sequence)
    return state::broken;
  if (kind == csi_introducer) {
    if (n == 2) return state::open;
    // The Linux console's F1-F5: ESC [ [ A ... ESC [ [ E.
    if (held_[2] == '[')
      return n == 3 ? state::open : last >= 'A' && last <= 'E' ? state::complete : state::broken;
    if (is_final(last)) return state::complete;
    return is_parameter(last) || is_intermediate(last) ? state::open : state::broken;
  }
  if (kind == ss3_introducer) {
    if (n == 2) return state::open;
    if (last >= '0' && last <= '9' && n == 3) return state::open;  // a modifier: ESC O 5 P
    return is_final(last) ? state::complete : state::broken;
  }
  if (kind == apc_introducer) {
    if (n >= 4 && held_[n - 2] == esc && last == string_terminator) return state::complete;
    return n < longest_sequence ? state::open : state::broken;
  }
  return is_letter(kind) ? state::complete : state::broken;
}

void terminal_key_decoder::feed(uint8_t byte, int64_t now, std::vector<terminal_event>& out) {
  char c = char(byte);
  last_byte_ = now;
  if (held_.empty()) {
    if (c == esc)
      held_.push_back(c);
    else
      push_byte(c, out);
    return;
  }
  held_.push_back(c);
  switch (classify()) {
    case state::open:
      return;
    case state::complete:
      finish(out);
      return;
    case state::broken:
      break;
  }
  // Not a sequence: what came before this byte is keys of its own, and this byte starts afresh
  // (it may be the Esc of the next sequence). A string that ran too long is dropped whole.
  held_.pop_back();
  bool control = held_[1] == csi_introducer || held_[1] == ss3_introducer;
  if (held_.size() + 1 >= longest_sequence ||
      (control && held_.size() + 1 > longest_control_sequence))
    held_.clear();
  else
    give_up(out);
  feed(byte, now, out);
}

void terminal_key_decoder::expire(int64_t now, std::vector<terminal_event>& out) {
  if (holding() && now >= deadline()) give_up(out);
}

void terminal_key_decoder::flush(std::vector<terminal_event>& out) { give_up(out); }

void terminal_key_decoder::give_up(std::vector<terminal_event>& out) {
  for (char c : held_) push_byte(c, out);
  held_.clear();
}

void terminal_key_decoder::finish(std::vector<terminal_event>& out) {
  std::string s;
  s.swap(held_);
  char kind = s[1];
  char final = s.back();
  if (is_letter(kind) && kind != ss3_introducer) {
    push_key({0, alt_letter_scan(kind)}, out);
    return;
  }
  if (kind == apc_introducer) {
    if (s.size() >= 5 && s[2] == 'G') push_reply('G', s.substr(3, s.size() - 5), out);
    return;
  }
  if (kind == csi_introducer && s[2] == '[') {
    push_key(function_keys[final - 'A'], out);
    return;
  }
  // CSI or SS3: an optional private marker, the parameters, the final byte.
  char marker = kind == csi_introducer && (s[2] == '<' || s[2] == '?') ? s[2] : 0;
  std::string parameters = s.substr(marker ? 3 : 2, s.size() - (marker ? 4 : 3));
  std::vector<int> p = numbers(parameters);
  if (marker == '?') {
    // The device attributes, and xterm's graphics geometry (XTSMGRAPHICS: ?2;0;W;H S).
    if (final == 'c' || final == 'S') push_reply(final, parameters, out);
    return;
  }
  if (marker == '<') {
    if ((final == 'M' || final == 'm') && p.size() == 3) mouse(p[0], p[1], p[2], final == 'M', out);
    return;
  }
  if (kind == csi_introducer && final == window_report) {
    push_reply(window_report, parameters, out);
    return;
  }
  if (kind == csi_introducer && final == 'Z' && parameters.empty()) {
    push_key(key_back_tab, out);
    return;
  }
  // ESC [ 1 ; 5 A and ESC O 5 A carry the modifiers last; ESC [ 15 ; 2 ~ after the number.
  uint8_t modifiers = modifiers_of(p.size() >= 2 ? p[1] : kind == ss3_introducer ? p[0] : 0);
  if (final == '~') {
    for (const numbered_key& k : numbered_keys)
      if (kind == csi_introducer && k.number == p[0])
        push_key(with_modifiers(k.key, modifiers), out);
    return;
  }
  for (const lettered_key& k : lettered_keys)
    if (k.final == final) push_key(with_modifiers(k.key, modifiers), out);
}

void terminal_key_decoder::mouse(int code, int column, int row, bool press,
                                 std::vector<terminal_event>& out) {
  // The low two bits name the button (3: none, in a motion report); 64 marks the wheel.
  constexpr int motion = 32, wheel = 64;
  constexpr uint16_t driver_bits[3] = {mouse_button_left, mouse_button_middle, mouse_button_right};
  int button = code & 3;
  if (!(code & (motion | wheel)) && button < 3) {
    if (press)
      buttons_ = uint16_t(buttons_ | driver_bits[button]);
    else
      buttons_ = uint16_t(buttons_ & ~driver_bits[button]);
  }
  terminal_event e;
  e.kind = terminal_event::mouse;
  e.report = {column, row, buttons_};
  out.push_back(e);
}

}  // namespace host
