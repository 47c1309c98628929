/*
 * Turns the text of the INTRO_* variables into a settings object, stopping at the first bad value
 * with a message for the user. parse_settings fetches each variable through the lookup it is given
 * and hands fixed words to parse_choice and the key script to parse_keys, which splits it into
 * items and has the key and the frame of each read separately. Success is an empty optional
 * throughout, so a returned string is always an error.
 */
#include "machine/settings.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "dos/bios_keys.h"

namespace host {
namespace {

const std::string keys_accepted =
    "INTRO_KEYS accepts KEY@FRAME items separated by spaces, in frame order, e.g. \"enter@0 x@700\"; "
    "KEY is one printable character or enter, space, esc, tab, backspace, up, down, left, right, "
    "f1 ... f12; FRAME is a whole number from 0";

// Twelve digits at most keep the value below 10^12, so strtoll cannot overflow; the digit check
// also turns away signs and spaces, which strtoll would accept.
bool parse_frame(const std::string& digits, int64_t& frame) {
  if (digits.empty() || digits.size() > 12) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  frame = std::strtoll(digits.c_str(), nullptr, 10);
  return true;
}

bool parse_key_name(const std::string& name, scripted_key& key) {
  // The range is 33 to 126: a space separates items, so that key can only be given by name.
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

// Three outcomes: unset gives no error and `chosen` -1, a match gives its index in `values`, and
// anything else gives the message. Callers therefore test `chosen` before using it.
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
    // The list is built as the loop goes, giving "window, headless or terminal"; a single value
    // gets no separator because i == 0 is tested first.
    accepted += (i == 0 ? "" : i == last ? " or " : ", ") + std::string(v);
    ++i;
  }
  if (chosen >= 0) return std::nullopt;
  return std::string(var) + "=\"" + text + "\": " + var + " accepts " + accepted;
}

}  // namespace

// `text` must not be null. Empty or blank text succeeds with no keys, and on an error `out` keeps
// the items before the bad one.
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
    // "@5" has its only '@' at 0 and so no key, while "@@5" splits at 1 into key "@" and frame 5.
    if (at == std::string::npos || at == 0)
      return "INTRO_KEYS item \"" + item + "\" is not KEY@FRAME; " + keys_accepted;
    if (!parse_key_name(item.substr(0, at), key))
      return "INTRO_KEYS item \"" + item + "\" names no key; " + keys_accepted;
    if (!parse_frame(item.substr(at + 1), key.frame))
      return "INTRO_KEYS item \"" + item + "\" has no frame number; " + keys_accepted;
    // Equal frames pass, so several keys can be typed at one retrace.
    if (key.frame < last_frame)
      return "INTRO_KEYS item \"" + item + "\" comes before the item ahead of it; " + keys_accepted;
    last_frame = key.frame;
    out.push_back(key);
  }
  return std::nullopt;
}

std::optional<std::string> parse_settings(env_lookup lookup, settings& out) {
  int chosen;
  if (auto e = parse_choice(lookup, "INTRO_DISPLAY", {"window", "headless", "terminal"}, chosen))
    return e;
  // The order must match the words above, as `chosen` indexes this table; `automatic` has no word
  // and stays only when the variable is unset.
  constexpr display_kind displays[] = {display_kind::window, display_kind::headless,
                                       display_kind::terminal};
  if (chosen >= 0) out.display = displays[chosen];

  if (const char* scale = lookup("INTRO_SCALE")) {
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an old value would look like a
    // failure.
    errno = 0;
    long v = std::strtol(scale, &end, 10);
    // Testing `*end` refuses "2x", and 0, the default that fits the screen, cannot be asked for by
    // number.
    if (*scale == '\0' || *end != '\0' || errno != 0 || v < 1 || v > 16)
      return std::string("INTRO_SCALE=\"") + scale + "\": INTRO_SCALE accepts a whole number from 1 to 16";
    out.scale = int(v);
  }

  if (auto e = parse_choice(lookup, "INTRO_CLOCK", {"real", "virtual"}, chosen)) return e;
  if (chosen >= 0) out.clock = chosen == 0 ? clock_kind::real : clock_kind::virtual_time;

  if (const char* keys = lookup("INTRO_KEYS")) {
    // Set even when the list turns out empty, so an empty INTRO_KEYS still counts as a script.
    out.keys_scripted = true;
    if (auto e = parse_keys(keys, out.keys)) return e;
  }

  for (auto [var, path] : {std::pair{"INTRO_DUMP", &out.dump_path}, {"INTRO_RECORD", &out.record_path},
                           {"INTRO_SCREENSHOT", &out.screenshot_path}}) {
    const char* value = lookup(var);
    if (value == nullptr) continue;
    if (*value == '\0') return std::string(var) + " is empty: " + var + " accepts a file path";
    *path = value;
  }

  if (auto e = parse_choice(lookup, "INTRO_RECORD_RATE", {"half", "all"}, chosen)) return e;
  if (chosen >= 0) out.rate = chosen == 0 ? record_rate::half : record_rate::all;

  if (auto e = parse_choice(lookup, "INTRO_STATS", {"1"}, chosen)) return e;
  // Assigned without a test, unlike the other choices: unset leaves `chosen` at -1, which turns
  // stats off whatever `out` held.
  out.stats = chosen == 0;

  if (auto e = parse_choice(lookup, "INTRO_CONSOLE", {"utf8", "dos"}, chosen)) return e;
  if (chosen >= 0) out.console = chosen == 0 ? console_kind::utf8 : console_kind::dos;
  return std::nullopt;
}

}  // namespace host
