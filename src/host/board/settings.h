// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The host's settings: what a run starts from, handed to every part's reset (board/resets.h). The
// machine reads them from the INTRO_* environment (machine/environment.h); tests fill them in.
namespace host {

enum class display_kind { automatic, window, headless, terminal };
enum class clock_kind { real, virtual_time };
enum class console_kind { utf8, dos };
// How the terminal display draws: what the terminal answers it can show, block glyphs, or pixels.
enum class terminal_kind { automatic, blocks, sixel, kitty };
// The colours the terminal display sends: what the terminal is known to pass, or 16, the 256 of
// xterm's palette, or 24-bit.
enum class terminal_colours { automatic, sixteen, palette, direct };
enum class record_rate { half, all };  // of a GIF: every other retrace, or every one
// How the window and the page draw the picture: sharp pixels, a VGA monitor's look, or the
// monitor's where the picture is big enough to show it.
enum class picture_look { automatic, sharp, crt };
// The adapter's refresh: DOS's 70.086 Hz, or the display's own, so that every frame shows once.
enum class refresh_rate { dos, display };

// A key typed when retrace `frame` starts: an ASCII code, or ascii 0 and a scan code.
struct scripted_key {
  int64_t frame;
  uint8_t ascii;
  uint8_t scan;
};

// The mouse as it is when retrace `frame` starts: a screen pixel (x 0-319, y 0-199) and the
// buttons held (1 left, 2 right, 4 middle, added up).
struct scripted_mouse {
  int64_t frame;
  uint16_t x, y, buttons;
};

// The picture of a video recording (INTRO_RECORD_SIZE, INTRO_RECORD_LOOK, INTRO_RECORD_FPS): no
// size is the format's own frame; else the 4:3 picture in the look, fitted into width x height,
// at DOS's refresh or 60 frames a second.
struct video_picture_settings {
  int width = 0, height = 0;
  picture_look look = picture_look::sharp;
  bool sixty = false;
};

struct settings {
  display_kind display = display_kind::automatic;
  int scale = 0;  // window size in multiples of 320 x 240; 0 fits the screen
  clock_kind clock = clock_kind::real;
  bool keys_scripted = false;
  std::vector<scripted_key> keys;
  bool mouse_scripted = false;  // INTRO_MOUSE: the script is the mouse, the real one moves nothing
  std::vector<scripted_mouse> mouse;
  std::string dump_path;
  std::string record_path;        // INTRO_RECORD: a GIF or a video of the presented frames
  std::string screenshot_path;    // INTRO_SCREENSHOT: the last presented frame as a PNG at exit
  std::string input_record_path;  // INTRO_RECORD_INPUT: the keys and the mouse as they came
  // INTRO_RECORD_RATE: the frames a GIF takes
  record_rate rate = record_rate::half;
  video_picture_settings video;
  bool stats = false;
  console_kind console = console_kind::utf8;
  terminal_kind terminal = terminal_kind::automatic;       // INTRO_TERMINAL
  terminal_colours colours = terminal_colours::automatic;  // INTRO_TERMINAL_COLOURS
  picture_look look = picture_look::automatic;             // INTRO_LOOK
  refresh_rate rate_kept = refresh_rate::dos;              // INTRO_RATE
  // INTRO_GL_SCALING=shader: the window's OpenGL draws by its shader even on a software rasteriser
  bool gl_shader_only = false;
};

}  // namespace host
