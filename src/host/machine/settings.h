#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The host's settings, read from INTRO_* environment variables (the intro takes no arguments).
namespace host {

enum class display_kind { automatic, window, headless, terminal };
enum class clock_kind { real, virtual_time };
enum class console_kind { utf8, dos };
// How the terminal display draws: what the terminal answers it can show, block glyphs, or pixels.
enum class terminal_kind { automatic, blocks, sixel, kitty };
enum class record_rate { half, all };  // of a GIF: every other retrace, or every one

// A key typed when retrace `frame` starts: an ASCII code, or ascii 0 and a scan code.
struct scripted_key {
  int64_t frame;
  uint8_t ascii;
  uint8_t scan;
};

struct settings {
  display_kind display = display_kind::automatic;
  int scale = 0;  // window size in multiples of 320 x 240; 0 fits the screen
  clock_kind clock = clock_kind::real;
  bool keys_scripted = false;
  std::vector<scripted_key> keys;
  std::string dump_path;
  std::string record_path;      // INTRO_RECORD: an animated GIF of the presented frames
  std::string screenshot_path;  // INTRO_SCREENSHOT: the last presented frame as a PNG at exit
  // INTRO_RECORD_RATE: the frames a GIF takes
  record_rate rate = record_rate::half;
  bool stats = false;
  console_kind console = console_kind::utf8;
  terminal_kind terminal = terminal_kind::automatic;  // INTRO_TERMINAL
};

// The variables that name the run's output files, with the setting each fills.
struct output_setting {
  const char* var;
  std::string settings::*path;
};
constexpr output_setting output_settings[] = {{"INTRO_DUMP", &settings::dump_path},
                                              {"INTRO_RECORD", &settings::record_path},
                                              {"INTRO_SCREENSHOT", &settings::screenshot_path}};

// Looks a variable up by name; the program passes getenv, tests a table.
using env_lookup = const char* (*)(const char* name);

// Parses every setting. On a bad value, returns the message that names the variable and what it
// accepts, and leaves `out` partly filled.
std::optional<std::string> parse_settings(env_lookup lookup, settings& out);

// `text` as a message may show it: printable UTF-8 as it is, a backslash doubled, every other byte
// (control characters, bytes of no valid sequence) as \xNN, so that no value can drive the terminal.
std::string printable(std::string_view text);

// Parses INTRO_KEYS alone ("enter@0 x@700"); nullopt on success, else what is wrong.
std::optional<std::string> parse_keys(const char* text, std::vector<scripted_key>& out);

}  // namespace host
