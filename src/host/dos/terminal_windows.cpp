// SPDX-License-Identifier: MIT
// Standard input on Windows. A console gives key events (ReadConsoleInputW), read with its line
// editing, echo and Ctrl+C handling off, so that every key reaches the program as it would in
// DOS; a pipe or a file gives bytes, decoded as a terminal's keys as on Linux. No terminal draws
// the show here, so the show's screen is only a flag.
#include <io.h>
#include <windows.h>

#include <vector>

#include "board/clock.h"
#include "board/clock_platform.h"
#include "board/resets.h"
#include "dos/keyboard.h"
#include "dos/stdin_bytes.h"
#include "dos/terminal.h"
#include "dos/terminal_keys.h"
#include "dos/terminal_screen.h"
#include "dos/windows_keys.h"

namespace host {
namespace {

// Feeds standard input to the keyboard, as key events from a console or as decoded bytes from a
// pipe or file. stdin_pull_keys picks the path on each call from the current handle, while
// terminal_reset decides beforehand whether input is read at all. Entering raw mode and entering
// the screen each save a console mode for the matching restore, and the flags record what there is
// to undo. Suspend and resume are built from those same pairs.
constexpr int standard_input = 0;

bool reading = false;
bool no_input = false;  // no standard input handle at all
bool raw = false;
bool screen_up = false;
bool screen_before_stop = false;
DWORD saved_mode = 0;

stdin_bytes bytes;

#ifndef ENABLE_VIRTUAL_TERMINAL_PROCESSING
constexpr DWORD ENABLE_VIRTUAL_TERMINAL_PROCESSING = 0x0004;
#endif

DWORD saved_output_mode = 0;
bool output_mode_saved = false;

HANDLE input() { return GetStdHandle(STD_INPUT_HANDLE); }
HANDLE output() { return HANDLE(_get_osfhandle(1)); }

void write_constant(const char* p, size_t n) {
  DWORD written = 0;
  WriteFile(output(), p, DWORD(n), &written, nullptr);
}

bool is_console(HANDLE h) {
  DWORD mode = 0;
  return h && h != INVALID_HANDLE_VALUE && GetConsoleMode(h, &mode);
}

// AltGr arrives as right Alt with left Ctrl, so both bits are set; windows_key_down then skips its
// Ctrl+letter rule and uses the typed character.
uint8_t modifiers_of(DWORD state) {
  return uint8_t((state & SHIFT_PRESSED ? modifier_shift : 0) |
                 (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED) ? modifier_ctrl : 0) |
                 (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED) ? modifier_alt : 0));
}

void read_console_keys(HANDLE h) {
  INPUT_RECORD records[64];
  DWORD waiting = 0;
  // ReadConsoleInputW blocks on an empty queue, hence the count first. While the keyboard is full
  // no further batch is read, and waiting events stay with the console.
  while (!keyboard_full() && GetNumberOfConsoleInputEvents(h, &waiting) && waiting > 0) {
    DWORD got = 0;
    if (!ReadConsoleInputW(h, records, DWORD(std::size(records)), &got) || got == 0) return;
    for (DWORD i = 0; i < got; ++i) {
      if (records[i].EventType != KEY_EVENT) continue;
      const KEY_EVENT_RECORD& k = records[i].Event.KeyEvent;
      if (!k.bKeyDown) continue;
      std::optional<bios_key> key = windows_key_down(
          k.wVirtualKeyCode, modifiers_of(k.dwControlKeyState), k.uChar.UnicodeChar);
      // A held key can arrive as one event with a count: 3 types it three times, and 0 still types
      // it once.
      for (WORD n = 0; key && n < std::max<WORD>(k.wRepeatCount, 1); ++n) keyboard_type(*key);
    }
  }
}

void hand_out(std::vector<terminal_event>& events) {
  // Mouse reports and replies are dropped here; clearing the list keeps its keys from being typed
  // again.
  for (const terminal_event& e : events)
    if (e.kind == terminal_event::key) keyboard_type(e.typed);
  events.clear();
}

// What a pipe or a file holds now, without waiting.
long read_now(unsigned char* to, size_t most) {
  // -1 means nothing to read yet, 0 the end of the input, and a positive number the bytes stored.
  if (!readable_now(standard_input)) return -1;
  DWORD n = 0;
  if (!ReadFile(input(), to, DWORD(most), &n, nullptr)) n = 0;  // the writer left: the end
  return long(n);
}

}  // namespace

void terminal_reset(const power_up& p) {
  reading = p.program && !p.config.keys_scripted;
  no_input = false;
  bytes.clear();
}

void terminal_enter_raw() {
  HANDLE h = input();
  // raw is tested before GetConsoleMode, so a second call cannot overwrite saved_mode with the raw
  // mode.
  if (!reading || raw || !GetConsoleMode(h, &saved_mode)) return;
  DWORD mode = saved_mode & ~DWORD(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
  if (SetConsoleMode(h, mode)) raw = true;
}

void terminal_restore() {
  terminal_screen_leave();
  terminal_restore_modes();
  raw = false;
}

void terminal_restore_modes() {
  if (raw) SetConsoleMode(input(), saved_mode);
}

void terminal_suspend() {
  // Noted before the restore, which clears screen_up; terminal_resume needs it to bring the screen
  // back.
  screen_before_stop = screen_up;
  terminal_restore();
}

void terminal_resume() {
  terminal_enter_raw();
  if (screen_before_stop && !screen_up) terminal_screen_enter();
  screen_before_stop = false;
}

void terminal_give_up_writes() {}

void terminal_screen_enter() {
  DWORD mode = 0;
  if (GetConsoleMode(output(), &mode)) {
    saved_output_mode = mode;
    output_mode_saved = SetConsoleMode(output(), mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  }
  write_constant(screen_enter, sizeof screen_enter - 1);
  screen_up = true;
}

void terminal_screen_leave() {
  if (!screen_up) return;
  screen_up = false;
  // Written before the output mode goes back, while the console still interprets escape sequences.
  write_constant(screen_leave, sizeof screen_leave - 1);
  if (output_mode_saved) SetConsoleMode(output(), saved_output_mode);
  output_mode_saved = false;
}

bool terminal_screen_up() { return screen_up; }

void terminal_mouse_area(int, int, int, int) {}

bool stdin_open() { return reading && !no_input && !bytes.at_end(); }

bool stdin_holding(dots& until) {
  if (!stdin_open() || !bytes.decoder().holding()) return false;
  until = bytes.decoder().deadline();
  return true;
}

void stdin_pull_keys() {
  if (!stdin_open()) return;
  HANDLE h = input();
  if (!h || h == INVALID_HANDLE_VALUE) {
    no_input = true;
    return;
  }
  if (is_console(h)) {
    read_console_keys(h);
    return;
  }
  dots now = clock_now();
  bytes.pull(now, read_now, hand_out);  // what waits first: it may be a held sequence's rest
  bytes.expire(now, hand_out);
}

bool terminal_answers_on_stdin() { return false; }

std::vector<terminal_event> terminal_ask(const char*, size_t, char, int64_t) { return {}; }

}  // namespace host
