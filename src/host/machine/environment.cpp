// SPDX-License-Identifier: MIT
#include "machine/environment.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "board/messages.h"
#include "capture/video_path.h"
#include "dos/bios_keys.h"
#include "dos/open_file.h"
#include "host/mouse.h"
#include "host/vga.h"
#include "outputs/output_file.h"
#include "refresh/refresh.h"

namespace host {
namespace {

// Turns the INTRO_ environment variables into settings and stops at the first bad value with a
// message saying what is accepted. parse_settings reads them through the lookup it is given: fixed
// words go through parse_choice, which yields an index, and key and mouse scripts through
// parse_script, which takes a reader for the part before the frame. An empty optional means
// success throughout. After an error, the fields set before it stay written in the output.
constexpr uint16_t screen_right = screen_width - 1, screen_bottom = screen_height - 1;
constexpr uint16_t all_buttons = mouse_button_left | mouse_button_right | mouse_button_middle;

const std::string keys_accepted =
    "INTRO_KEYS accepts KEY@FRAME items separated by spaces, in frame order, e.g. \"enter@0 "
    "x@700\"; "
    "KEY is one printable character, or in any case enter, space, esc, tab, backspace, up, down, "
    "left, right, home, end, pgup, pgdn, ins, del, f1 ... f12, a letter after ctrl+ or alt+, "
    "shift+tab, or one of up ... f12 after shift+, ctrl+ or alt+ (- joins as + does: ctrl-a); "
    "FRAME is a whole number from 0 to " +
    std::to_string(last_scripted_frame);

bool all_digits(std::string_view text) {
  // Without this the loop would accept an empty string, and an item such as "x@" would pass as
  // frame 0.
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
    // Checked after each digit, so a number of any length stops before it can overflow. Leading
    // zeros are harmless: "007" is 7.
    if (frame > last_scripted_frame) return frame_number::too_late;
  }
  return frame_number::good;
}

bool parse_key_name(const std::string& name, scripted_key& key) {
  bios_key k;
  if (!key_named(name, k)) return false;
  key.ascii = k.ascii;
  key.scan = k.scan;
  return true;
}

// The place of `text` among `count` words (null ones at the end not counted) in `chosen`, or
// what `var` accepts.
std::optional<std::string> choose_word(const char* var, const char* text, const char* const* words,
                                       size_t count, int& chosen) {
  while (count > 0 && !words[count - 1]) --count;
  chosen = -1;
  std::string accepted;
  for (size_t i = 0; i < count; ++i) {
    if (std::strcmp(text, words[i]) == 0) chosen = int(i);
    accepted += (i == 0 ? "" : i + 1 == count ? " or " : ", ") + std::string(words[i]);
  }
  if (chosen >= 0) return std::nullopt;
  return std::string(var) + "=\"" + shown_value(text) + "\": " + var + " accepts " + accepted;
}

std::optional<std::string> parse_choice(env_lookup lookup, const char* var,
                                        std::initializer_list<const char*> values, int& chosen) {
  const char* text = lookup(var);
  chosen = -1;
  if (text == nullptr) return std::nullopt;
  return choose_word(var, text, values.begin(), values.size(), chosen);
}

}  // namespace

namespace {

const std::string mouse_accepted =
    "INTRO_MOUSE accepts X,Y[,BUTTONS]@FRAME items separated by spaces, in frame order, e.g. "
    "\"160,100@0 200,100,1@10\"; X is 0 to 319, Y 0 to 199, BUTTONS 0 to 7 (1 left, 2 right, 4 "
    "middle, added up); FRAME is a whole number from 0 to " +
    std::to_string(last_scripted_frame);

// A script of VALUE@FRAME items, as INTRO_KEYS and INTRO_MOUSE take them: `value` reads the part
// before the last '@' into an item and says what is wrong with it, or nothing.
template <typename item_type, typename value_reader>
std::optional<std::string> parse_script(const char* var, const char* text, const char* form,
                                        const std::string& accepted, std::vector<item_type>& out,
                                        value_reader value) {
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
    std::string word(start, p);
    // The frame follows the last '@', so the key "@" itself is written "@@5".
    size_t at = word.rfind('@');
    item_type item{};
    const std::string shown = std::string(var) + " item \"" + shown_value(word) + "\" ";
    if (at == std::string::npos || at == 0) return shown + "is not " + form + "; " + accepted;
    if (const char* wrong = value(word.substr(0, at), item)) return shown + wrong + "; " + accepted;
    switch (parse_frame(word.substr(at + 1), item.frame)) {
      case frame_number::good:
        break;
      case frame_number::none:
        return shown + "has no frame number; " + accepted;
      case frame_number::too_late:
        return shown + "names a frame past the last; " + accepted;
    }
    if (item.frame < last_frame) return shown + "comes before the item ahead of it; " + accepted;
    last_frame = item.frame;
    out.push_back(item);
  }
  return std::nullopt;
}

// A whole number of at most `most`, digits only.
// Leading zeros are taken, as in frame numbers; past them at most three digits.
bool parse_number(const std::string& digits, uint16_t most, uint16_t& value) {
  if (!all_digits(digits)) return false;
  size_t first = digits.find_first_not_of('0');
  if (first != std::string::npos && digits.size() - first > 3) return false;
  long v = std::strtol(digits.c_str() + (first == std::string::npos ? digits.size() - 1 : first),
                       nullptr, 10);
  if (v > most) return false;
  value = uint16_t(v);
  return true;
}

}  // namespace

std::optional<std::string> parse_keys(const char* text, std::vector<scripted_key>& out) {
  return parse_script("INTRO_KEYS", text, "KEY@FRAME", keys_accepted, out,
                      [](const std::string& name, scripted_key& key) -> const char* {
                        return parse_key_name(name, key) ? nullptr : "names no key";
                      });
}

std::optional<std::string> parse_mouse(const char* text, std::vector<scripted_mouse>& out) {
  return parse_script(
      "INTRO_MOUSE", text, "X,Y[,BUTTONS]@FRAME", mouse_accepted, out,
      [](const std::string& where, scripted_mouse& m) -> const char* {
        // In "160,100,1" the commas are at 3 and 7, giving "160", "100" and "1". With no comma at
        // all, first + 1 wraps to 0, which only repeats the search before the next line rejects
        // the item.
        size_t first = where.find(','), second = where.find(',', first + 1);
        if (first == std::string::npos) return "is not X,Y[,BUTTONS]@FRAME";
        // Without a second comma the buttons count as released, and the length computed for Y
        // below is huge, which substr cuts at the end of the text. A trailing comma leaves an
        // empty number, which is refused.
        std::string buttons = second == std::string::npos ? "0" : where.substr(second + 1);
        if (!parse_number(where.substr(0, first), screen_right, m.x) ||
            !parse_number(where.substr(first + 1, second - first - 1), screen_bottom, m.y))
          return "names a place off the screen";
        // The buttons are bits added up, so each number up to all_buttons is a valid combination.
        if (!parse_number(buttons, all_buttons, m.buttons)) return "names no buttons";
        return nullptr;
      });
}

namespace {

// The most INTRO_REPLAY reads: a recording of hours of typing is a fraction of it.
constexpr size_t largest_replay = size_t(16) << 20;
constexpr unsigned char delete_byte = 0x7f;

// A byte a replay's line cannot hold (a control byte: a NUL would end the line unseen), said by
// its column; null when every byte is text.
std::optional<std::string> control_byte(const std::string& line) {
  for (size_t i = 0; i < line.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(line[i]);
    if (c >= ' ' && c != delete_byte) continue;
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02X", c);
    return std::string("byte ") + hex + " at column " + std::to_string(i + 1) +
           ": a line holds text alone";
  }
  return std::nullopt;
}

// Notes the line of a script's first line; a second one is an error naming the first.
std::optional<std::string> repeated(size_t& first, size_t line_number, const std::string& start) {
  if (first == 0) {
    first = line_number;
    return std::nullopt;
  }
  return "a second " + start + " line: line " + std::to_string(first) + " is the first";
}

// The INTRO_KEYS= and INTRO_MOUSE= lines of an INTRO_RECORD_INPUT file (blank lines and lines
// starting with # skipped) as the two scripts; a script without its line is empty. The file is
// read and checked whole before anything plays: each of the two lines at most once.
std::optional<std::string> read_replay(const std::string& path, settings& out) {
  const std::string named = "INTRO_REPLAY: " + printable(path);
  const char* why = nullptr;
  opened_file f = open_dos_file(path.c_str(), false, why);
  if (!f.stream) return named + ": cannot read it: " + why;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f.stream)) > 0 && text.size() <= largest_replay)
    text.append(chunk, n);
  bool failed = std::ferror(f.stream) != 0;
  std::fclose(f.stream);
  if (failed) return named + ": cannot read it";
  if (text.size() > largest_replay)
    return named + ": more than " + std::to_string(largest_replay) +
           " bytes, more than a replay reads";
  out.keys_scripted = out.mouse_scripted = true;
  out.keys.clear();
  out.mouse.clear();
  size_t line_number = 0, keys_line = 0, mouse_line = 0;
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    ++line_number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string at = named + ", line " + std::to_string(line_number) + ": ";
    if (auto e = control_byte(line)) return at + *e;
    if (line.empty() || line[0] == '#') continue;
    const std::string keys = "INTRO_KEYS=", mouse = "INTRO_MOUSE=";
    std::optional<std::string> e;
    if (line.compare(0, keys.size(), keys) == 0) {
      e = repeated(keys_line, line_number, keys);
      if (!e) e = parse_keys(line.c_str() + keys.size(), out.keys);
    } else if (line.compare(0, mouse.size(), mouse) == 0) {
      e = repeated(mouse_line, line_number, mouse);
      if (!e) e = parse_mouse(line.c_str() + mouse.size(), out.mouse);
    } else
      e = std::string(1, '"')
              .append(shown_value(line))
              .append("\" is neither an INTRO_KEYS= nor an INTRO_MOUSE= line");
    if (e) return at + *e;
  }
  return std::nullopt;
}

// An output naming the file INTRO_REPLAY reads (by name or link) would replace the recording
// it plays.
std::optional<std::string> output_over_replay(const char* replay, const settings& s) {
  if (!replay) return std::nullopt;
  for (auto [var, path] : output_settings)
    if (!(s.*path).empty() && same_file(replay, s.*path))
      return std::string(var) + " names " + printable(s.*path) +
             ", the file INTRO_REPLAY reads: an output must not replace it";
  return std::nullopt;
}

}  // namespace

namespace {

// A value in double quotes, as cmd's `set INTRO_KEYS="enter@0 x@70"` leaves it (cmd keeps the
// quotes as part of the value): refused with the forms that work.
std::optional<std::string> quoted_setting(env_lookup lookup) {
  static const char* const names[] = {
      "INTRO_DISPLAY",      "INTRO_SCALE",       "INTRO_CLOCK",
      "INTRO_KEYS",         "INTRO_MOUSE",       "INTRO_REPLAY",
      "INTRO_DUMP",         "INTRO_RECORD",      "INTRO_SCREENSHOT",
      "INTRO_RECORD_INPUT", "INTRO_RECORD_RATE", "INTRO_RECORD_SIZE",
      "INTRO_RECORD_LOOK",  "INTRO_RECORD_FPS",  "INTRO_STATS",
      "INTRO_CONSOLE",      "INTRO_TERMINAL",    "INTRO_TERMINAL_COLOURS",
      "INTRO_LOOK",         "INTRO_RATE",        "INTRO_GL_SCALING"};
  for (const char* name : names) {
    const char* value = lookup(name);
    size_t n = value ? std::strlen(value) : 0;
    if (n < 2 || value[0] != '"' || value[n - 1] != '"') continue;
    std::string inner = shown_value(std::string_view(value + 1, n - 2));
    return std::string(name) + "=\"" + shown_value(value) + "\": the value is in double quotes, " +
           "which cmd keeps as part of it; write set \"" + name + "=" + inner +
           "\" in cmd, or $env:" + name + " = \"" + inner + "\" in PowerShell";
  }
  return std::nullopt;
}

}  // namespace

// The largest video frame: 8K UHD.
constexpr int largest_video_width = 7680, largest_video_height = 4320;

// INTRO_RECORD_SIZE=WxH, INTRO_RECORD_LOOK and INTRO_RECORD_FPS, for a video only.
std::optional<std::string> parse_video_picture(env_lookup lookup, settings& out) {
  video_picture_settings& v = out.video;
  const char* size = lookup("INTRO_RECORD_SIZE");
  const char* look = lookup("INTRO_RECORD_LOOK");
  const char* fps = lookup("INTRO_RECORD_FPS");
  if (size) {
    std::string text = size;
    size_t x = text.find('x');
    uint16_t w = 0, h = 0;
    auto number = [](const std::string& digits, uint16_t& n) {
      if (!all_digits(digits) || digits.size() > 4) return false;
      n = uint16_t(std::strtol(digits.c_str(), nullptr, 10));
      return true;
    };
    if (x == std::string::npos || !number(text.substr(0, x), w) || !number(text.substr(x + 1), h) ||
        w < screen_width || h < screen_height || w > largest_video_width ||
        h > largest_video_height || w % 2 || h % 2)
      return "INTRO_RECORD_SIZE=\"" + shown_value(size) +
             "\": INTRO_RECORD_SIZE accepts WIDTHxHEIGHT, even numbers from 320x200 to " +
             std::to_string(largest_video_width) + "x" + std::to_string(largest_video_height) +
             ", e.g. 1920x1080 or 3840x2160";
    v.width = w;
    v.height = h;
  }
  int chosen;
  if (auto e = parse_choice(lookup, "INTRO_RECORD_LOOK", {"sharp", "crt"}, chosen)) return e;
  if (chosen >= 0) v.look = chosen == 0 ? picture_look::sharp : picture_look::crt;
  if (auto e = parse_choice(lookup, "INTRO_RECORD_FPS", {"dos", "60"}, chosen)) return e;
  if (chosen >= 0) v.sixty = chosen == 1;
  if ((look || fps) && !size)
    return std::string(look ? "INTRO_RECORD_LOOK" : "INTRO_RECORD_FPS") +
           " shapes a video of INTRO_RECORD_SIZE: set the size too (e.g. 1920x1080)";
  if (size && !is_video_path(out.record_path))
    return "INTRO_RECORD_SIZE is for a video recording (INTRO_RECORD=FILE.mp4, .webm or .mkv); a "
           "GIF keeps the exact frames";
  if (const char* largest = size ? video_size_refused(out.record_path, v.width, v.height) : nullptr)
    return "INTRO_RECORD_SIZE=\"" + shown_value(size) + "\" is too large for " +
           printable(out.record_path) + ": " + largest;
  return std::nullopt;
}

namespace {

// A setting that takes one of a few words: its variable, the words (up to most_words), and what
// the chosen one, by its place among them, sets.
constexpr size_t most_words = 4;
struct choice_setting {
  const char* var;
  const char* words[most_words];  // the unused ones null
  void (*take)(settings& out, int chosen);
};

constexpr choice_setting choice_settings[] = {
    {"INTRO_DISPLAY",
     {"window", "headless", "terminal"},
     [](settings& out, int chosen) {
       constexpr display_kind displays[] = {display_kind::window, display_kind::headless,
                                            display_kind::terminal};
       out.display = displays[chosen];
     }},
    {"INTRO_CLOCK",
     {"real", "virtual"},
     [](settings& out, int chosen) {
       out.clock = chosen == 0 ? clock_kind::real : clock_kind::virtual_time;
     }},
    {"INTRO_RECORD_RATE",
     {"half", "all"},
     [](settings& out, int chosen) {
       out.rate = chosen == 0 ? record_rate::half : record_rate::all;
     }},
    {"INTRO_STATS", {"1"}, [](settings& out, int) { out.stats = true; }},
    {"INTRO_CONSOLE",
     {"utf8", "dos"},
     [](settings& out, int chosen) {
       out.console = chosen == 0 ? console_kind::utf8 : console_kind::dos;
     }},
    {"INTRO_TERMINAL",
     {"auto", "blocks", "sixel", "kitty"},
     [](settings& out, int chosen) { out.terminal = terminal_kind(chosen); }},
    {"INTRO_TERMINAL_COLOURS",
     {"auto", "16", "256", "24bit"},
     [](settings& out, int chosen) { out.colours = terminal_colours(chosen); }},
    {"INTRO_LOOK",
     {"auto", "sharp", "crt"},
     [](settings& out, int chosen) { out.look = picture_look(chosen); }},
    {"INTRO_RATE",
     {"dos", "display"},
     [](settings& out, int chosen) { out.rate_kept = refresh_rate(chosen); }},
    {"INTRO_GL_SCALING",
     {"auto", "shader"},
     [](settings& out, int chosen) { out.gl_shader_only = chosen == 1; }},
};

// Every setting of choice_settings, in the table's order: the first bad value is the error.
std::optional<std::string> parse_choices(env_lookup lookup, settings& out) {
  for (const choice_setting& c : choice_settings) {
    const char* text = lookup(c.var);
    if (text == nullptr) continue;
    int chosen;
    if (auto e = choose_word(c.var, text, c.words, most_words, chosen)) return e;
    c.take(out, chosen);
  }
  return std::nullopt;
}

std::optional<std::string> parse_scale(env_lookup lookup, settings& out) {
  const char* scale = lookup("INTRO_SCALE");
  if (!scale) return std::nullopt;
  // Digits only: strtol alone would take leading blanks and a sign.
  long v = all_digits(scale) && std::strlen(scale) <= 2 ? std::strtol(scale, nullptr, 10) : 0;
  if (v < 1 || v > 16)
    return "INTRO_SCALE=\"" + shown_value(scale) +
           "\": INTRO_SCALE accepts a whole number from 1 to 16";
  out.scale = int(v);
  return std::nullopt;
}

// INTRO_KEYS and INTRO_MOUSE, or INTRO_REPLAY in their place.
std::optional<std::string> parse_input_scripts(env_lookup lookup, settings& out) {
  if (const char* keys = lookup("INTRO_KEYS")) {
    out.keys_scripted = true;
    if (auto e = parse_keys(keys, out.keys)) return e;
  }

  if (const char* mouse = lookup("INTRO_MOUSE")) {
    out.mouse_scripted = true;
    if (auto e = parse_mouse(mouse, out.mouse)) return e;
  }

  if (const char* replay = lookup("INTRO_REPLAY")) {
    if (*replay == '\0') return "INTRO_REPLAY is empty: INTRO_REPLAY accepts a file path";
    if (out.keys_scripted || out.mouse_scripted)
      return std::string("INTRO_REPLAY plays the keys and the mouse back, and ") +
             (out.keys_scripted ? "INTRO_KEYS" : "INTRO_MOUSE") +
             " scripts them too: set one of the two";
    if (auto e = read_replay(replay, out)) return e;
  }
  return std::nullopt;
}

std::optional<std::string> parse_output_paths(env_lookup lookup, settings& out) {
  for (auto [var, path] : output_settings) {
    const char* value = lookup(var);
    if (value == nullptr) continue;
    if (*value == '\0') return std::string(var) + " is empty: " + var + " accepts a file path";
    out.*path = value;
  }
  if (auto e = output_over_replay(lookup("INTRO_REPLAY"), out)) return e;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> parse_settings(env_lookup lookup, settings& out) {
  if (auto e = quoted_setting(lookup)) return e;
  using step = std::optional<std::string> (*)(env_lookup, settings&);
  // The output paths before the video's picture, which asks whether the recording is a video.
  constexpr step steps[] = {parse_choices, parse_scale, parse_input_scripts, parse_output_paths,
                            parse_video_picture};
  for (step parse : steps)
    if (auto e = parse(lookup, out)) return e;
  return std::nullopt;
}

}  // namespace host
