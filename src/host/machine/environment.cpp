// SPDX-License-Identifier: MIT
#include "machine/environment.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "adapter/retrace.h"
#include "board/messages.h"
#include "dos/bios_keys.h"

namespace host {
namespace {

const std::string keys_accepted =
    "INTRO_KEYS accepts KEY@FRAME items separated by spaces, in frame order, e.g. \"enter@0 "
    "x@700\"; "
    "KEY is one printable character or enter, space, esc, tab, backspace, up, down, left, right, "
    "f1 ... f12; FRAME is a whole number from 0 to " +
    std::to_string(last_scripted_frame);

bool all_digits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

enum class frame_number { good, none, too_late };

frame_number parse_frame(const std::string& digits, int64_t& frame) {
  if (!all_digits(digits)) return frame_number::none;
  frame = 0;
  for (char c : digits) {
    frame = frame * 10 + (c - '0');
    if (frame > last_scripted_frame) return frame_number::too_late;
  }
  return frame_number::good;
}

bool parse_key_name(const std::string& name, scripted_key& key) {
  if (name.size() == 1 && name[0] > 32 && name[0] < 127) {
    key.ascii = uint8_t(name[0]);
    key.scan = 0;
    return true;
  }
  bios_key k;
  if (!key_named(name, k)) return false;
  key.ascii = k.ascii;
  key.scan = k.scan;
  return true;
}

std::optional<std::string> parse_choice(env_lookup lookup, const char* var,
                                        std::initializer_list<const char*> values, int& chosen) {
  const char* text = lookup(var);
  chosen = -1;
  if (text == nullptr) return std::nullopt;
  int i = 0;
  const int last = int(values.size()) - 1;
  std::string accepted;
  for (const char* v : values) {
    if (std::strcmp(text, v) == 0) chosen = i;
    accepted += (i == 0 ? "" : i == last ? " or " : ", ") + std::string(v);
    ++i;
  }
  if (chosen >= 0) return std::nullopt;
  return std::string(var) + "=\"" + printable(text) + "\": " + var + " accepts " + accepted;
}

}  // namespace

std::optional<std::string> parse_keys(const char* text, std::vector<scripted_key>& out) {
  out.clear();
  const char* p = text;
  int64_t last_frame = 0;
  while (*p != '\0') {
    if (*p == ' ' || *p == '\t' || *p == '\n') {
      ++p;
      continue;
    }
    const char* start = p;
    while (*p != '\0' && *p != ' ' && *p != '\t' && *p != '\n') ++p;
    std::string item(start, p);
    // The frame follows the last '@', so the key "@" itself is written "@@5".
    size_t at = item.rfind('@');
    scripted_key key{};
    const std::string shown = "INTRO_KEYS item \"" + printable(item) + "\" ";
    if (at == std::string::npos || at == 0) return shown + "is not KEY@FRAME; " + keys_accepted;
    if (!parse_key_name(item.substr(0, at), key)) return shown + "names no key; " + keys_accepted;
    switch (parse_frame(item.substr(at + 1), key.frame)) {
      case frame_number::good:
        break;
      case frame_number::none:
        return shown + "has no frame number; " + keys_accepted;
      case frame_number::too_late:
        return shown + "names a frame past the last; " + keys_accepted;
    }
    if (key.frame < last_frame)
      return shown + "comes before the item ahead of it; " + keys_accepted;
    last_frame = key.frame;
    out.push_back(key);
  }
  return std::nullopt;
}

std::optional<std::string> parse_settings(env_lookup lookup, settings& out) {
  int chosen;
  if (auto e = parse_choice(lookup, "INTRO_DISPLAY", {"window", "headless", "terminal"}, chosen))
    return e;
  constexpr display_kind displays[] = {display_kind::window, display_kind::headless,
                                       display_kind::terminal};
  if (chosen >= 0) out.display = displays[chosen];

  if (const char* scale = lookup("INTRO_SCALE")) {
    // Digits only: strtol alone would take leading blanks and a sign.
    long v = all_digits(scale) && std::strlen(scale) <= 2 ? std::strtol(scale, nullptr, 10) : 0;
    if (v < 1 || v > 16)
      return "INTRO_SCALE=\"" + printable(scale) +
             "\": INTRO_SCALE accepts a whole number from 1 to 16";
    out.scale = int(v);
  }

  if (auto e = parse_choice(lookup, "INTRO_CLOCK", {"real", "virtual"}, chosen)) return e;
  if (chosen >= 0) out.clock = chosen == 0 ? clock_kind::real : clock_kind::virtual_time;

  if (const char* keys = lookup("INTRO_KEYS")) {
    out.keys_scripted = true;
    if (auto e = parse_keys(keys, out.keys)) return e;
  }

  for (auto [var, path] : output_settings) {
    const char* value = lookup(var);
    if (value == nullptr) continue;
    if (*value == '\0') return std::string(var) + " is empty: " + var + " accepts a file path";
    out.*path = value;
  }

  if (auto e = parse_choice(lookup, "INTRO_RECORD_RATE", {"half", "all"}, chosen)) return e;
  if (chosen >= 0) out.rate = chosen == 0 ? record_rate::half : record_rate::all;

  if (auto e = parse_choice(lookup, "INTRO_STATS", {"1"}, chosen)) return e;
  out.stats = chosen == 0;

  if (auto e = parse_choice(lookup, "INTRO_CONSOLE", {"utf8", "dos"}, chosen)) return e;
  if (chosen >= 0) out.console = chosen == 0 ? console_kind::utf8 : console_kind::dos;

  if (auto e = parse_choice(lookup, "INTRO_TERMINAL", {"auto", "blocks", "sixel", "kitty"}, chosen))
    return e;
  if (chosen >= 0) out.terminal = terminal_kind(chosen);
  return std::nullopt;
}

}  // namespace host
