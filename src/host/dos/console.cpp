// SPDX-License-Identifier: MIT
#include "host/console.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "adapter/video_mode.h"
#include "board/call_hook.h"
#include "board/messages.h"
#include "board/resets.h"
#include "dos/console_out.h"
#include "dos/cp437.h"
#include "dos/keyboard.h"
#include "dos/machine_links.h"
#include "dos/polling.h"
#include "dos/terminal.h"
#include "refresh/refresh.h"

namespace host {
namespace {

constexpr int standard_input = 0;  // the descriptor the keys come on

// The scan code of an extended key, handed out by the getch after the one that returned 0.
int pending_scan = -1;

// A run of key tests that found nothing, with no other host call between them, is a program
// polling for a key. Once no key can come, such a test waits a refresh, so that time moves on
// (at the virtual clock too) towards the end below.
bool polling = false;

// A program that goes on polling this long after the last key source went ends as a blocking
// read would: time moves while it polls, so this ends at the virtual clock too.
constexpr dots no_source_grace = dot_clock_hz;
dots no_source_since = -1;

// The text's bytes as they go to the terminal: UTF-8 by default, or DOS's own bytes.
char out_buffer[4096];
bool dos_bytes = false;  // INTRO_CONSOLE=dos

void write_all(const char* p, size_t n) {
  while (n > 0) {
    long w = console_out_write(p, n);
    if (w < 0 && errno == EINTR) {
      check_signals();
      continue;
    }
    if (w < 0 && errno == EPIPE && dos_linked().console_broken) dos_linked().console_broken();
    if (w <= 0) return;  // DOS reports no console errors to the program either
    p += w;
    n -= size_t(w);
  }
}

bool key_can_come() {
  if (keyboard_holding()) return true;
  if (keyboard_scripted()) return keyboard_next_script_frame() >= 0;
  bool (*window)() = dos_linked().window_is_key_source;
  return stdin_open() || (window && window());
}

[[noreturn]] void no_key_left() {
  const char* why =
      keyboard_scripted()
          ? "INTRO_KEYS: the program waits for a key after the last scripted one"
          : "stdin: input ended while the program waits for a key, and no window is open";
  host_error(why);
  dos_exit(3);
}

constexpr dots key_nap = dot_clock_hz / 4;

// Waits for the next moment a key can arrive: the script's next frame, input on stdin or in the
// window (looked at every refresh), or the end of the wait for the rest of a key sequence.
void wait_for_key_event() {
  dots next_refresh = next_refresh_start(clock_now());
  if (keyboard_scripted()) {
    // In mode 13h every retrace until the key happens and is shown, as while a key is typed; in
    // text mode the wait goes straight to the key's retrace.
    int64_t frame = keyboard_next_script_frame();
    dots until = frame >= 0 ? refresh_start(frame) : next_refresh;
    machine_wait_until(in_mode_13h() ? std::min(until, next_refresh) : until);
    return;
  }
  if (input_ends_naps && !in_mode_13h() && !stdin_open()) {
    // In text mode no frame falls due: the wait lasts until a key that can end it comes (the
    // page's keys do), looking in now and then.
    machine_nap_until(clock_now() + key_nap);
    return;
  }
  dots until = next_refresh;
  if (stdin_holding(until)) until = std::min(until, next_refresh);
  machine_wait_until(until, stdin_open() ? standard_input : -1);
}

// The key test's end of the road: no key can come, and the program has polled for a second.
void note_no_source() {
  if (key_can_come()) {
    no_source_since = -1;
    return;
  }
  if (no_source_since < 0) no_source_since = clock_now();
  if (clock_now() - no_source_since >= no_source_grace) no_key_left();
}

}  // namespace

void console_reset(const power_up& p) {
  dos_bytes = p.config.console == console_kind::dos;
  pending_scan = -1;
  polling = false;
  no_source_since = -1;
}

void end_key_polling() { polling = false; }

void console_write(const char* text) { console_write(text, std::strlen(text)); }

void console_write(const char* text, size_t length) {
  host_call();
  size_t used = 0;
  for (size_t i = 0; i < length; ++i) {
    if (used + 8 > sizeof out_buffer) {
      write_all(out_buffer, used);
      used = 0;
    }
    unsigned char c = static_cast<unsigned char>(text[i]);
    if (dos_bytes) {
      if (c == '\n') out_buffer[used++] = '\r';
      out_buffer[used++] = char(c);
    } else if (c < 0x80) {
      out_buffer[used++] = char(c);
    } else {
      for (const char* u = cp437_high_utf8[c - 0x80]; *u; ++u) out_buffer[used++] = *u;
    }
  }
  write_all(out_buffer, used);
}

int getch() {
  host_call();
  if (pending_scan >= 0) {
    int scan = pending_scan;
    pending_scan = -1;
    return scan;
  }
  for (;;) {
    stdin_pull_keys();
    if (keyboard_waiting()) {
      bios_key k = keyboard_take();
      if (k.ascii == 0) pending_scan = k.scan;
      return k.ascii;
    }
    if (!key_can_come()) no_key_left();
    wait_for_key_event();
  }
}

bool kbhit() {
  bool polled = polling;  // host_call ends the run, so look first
  host_call();
  if (pending_scan >= 0) return true;
  if (polled && !key_can_come()) wait_for_key_event();
  stdin_pull_keys();
  if (keyboard_waiting()) {
    if (keyboard_front().ascii == ascii_ctrl_c) {
      keyboard_take();
      if (dos_linked().ctrl_break) dos_linked().ctrl_break();
      std::abort();  // the break never returns
    }
    return true;
  }
  note_no_source();
  polling = true;
  return false;
}

}  // namespace host
