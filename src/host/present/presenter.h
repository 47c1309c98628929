// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "board/settings.h"
#include "refresh/display_pace.h"

// Where the frames of mode 13h go. The machine owns one presenter for the whole run and calls it
// as a monitor would scan the video window out.
namespace host {

class presenter {
 public:
  virtual ~presenter() = default;

  // Called when the program enters mode 13h: the picture appears (a window opens). False, with
  // `why`, where it cannot (a window the display cannot show): the machine then takes another.
  virtual bool open(std::string& why) = 0;

  // Called at the start of every retrace while in mode 13h, with the 64,000 visible bytes and the
  // palette as 0xFFRRGGBB. The mouse driver's cursor, while shown (host/mouse.h), is drawn over
  // the frame here and never into the pixels.
  virtual void present(const uint8_t* pixels, const uint32_t* colours) = 0;

  // Called at every retrace start and while a key read waits: hands typed keys and window events
  // to the keyboard.
  virtual void pump() = 0;

  // Called when the program leaves mode 13h or ends: the picture goes away.
  virtual void close() = 0;

  // Whether keys can come from here now: an open window.
  virtual bool is_key_source() const = 0;

  // The next frame is sent whole: what was shown may have been drawn over (the process was
  // stopped and continued, say).
  virtual void repaint() {}

  // Called by the mouse driver when the program sets the position (INT 33h function 4), in driver
  // units: the real pointer goes there too where there is one (headless there is none).
  virtual void move_pointer(uint16_t /*x*/, uint16_t /*y*/) {}

  // Asked by the machine at start. Each has a default, so a presenter overrides only what it
  // needs. Whether present() shows anything: if not (headless), the machine spares itself the
  // palette conversion and the call.
  virtual bool shows_frames() const { return true; }
  // The display's refresh period in nanoseconds, for INTRO_RATE=display: 0 where there is no
  // display with a refresh (headless, a terminal), display_rate_unknown where the display does
  // not say (then it is taken to be common_display_refresh_ns).
  virtual int64_t display_refresh_ns() const { return 0; }
  // Whether the presenter lines the adapter's retraces up with its display itself (the page, at
  // the browser's frames).
  virtual bool follows_display_itself() const { return false; }
  // Where the frames go, for the stats line; empty says nothing.
  virtual std::string description() const { return {}; }

  // Called once at the end, when the outputs are under their names; `dump` if one was asked for.
  virtual void outputs_written(bool /*dump*/) {}
};

// What the window needs of the machine, which it does not see; the machine fills it in.
struct window_links {
  // The window's display went away (the X server ended): the program ends as on a hang-up,
  // without another word to the display. Never returns.
  void (*display_lost)() = nullptr;
};

std::unique_ptr<presenter> make_headless_presenter();

// The show drawn into the terminal itself, for machines without a display: as INTRO_TERMINAL and
// INTRO_TERMINAL_COLOURS have it, and with a line of what was sent at the end with INTRO_STATS.
std::unique_ptr<presenter> make_terminal_presenter(const settings& s);

// SDL2 window, as the settings have it: its first size (scale), its look, the refresh kept.
std::unique_ptr<presenter> make_window_presenter(const settings& s, const char* title,
                                                 const window_links& links);

// Whether a window can be opened here; if not, `why` says what SDL said.
bool window_display_available(std::string& why);

// Shuts SDL down if it was started; called once at the very end.
void window_shutdown();

}  // namespace host
