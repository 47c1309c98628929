// SPDX-License-Identifier: MIT
#include "host/vga.h"

#include <cstring>

#include "adapter/dac.h"
#include "adapter/retrace.h"
#include "adapter/video_mode.h"
#include "board/call_hook.h"
#include "board/resets.h"

namespace host {

uint8_t video_window[video_window_size];

namespace {
uint16_t current_mode = mode_text;
mode_listener listener;
}  // namespace

bool in_mode_13h() { return current_mode == mode_13h; }

void vga_listen(const mode_listener& l) { listener = l; }

void vga_reset(const power_up&) {
  std::memset(video_window, 0, sizeof video_window);
  current_mode = mode_text;
}

void int10_set_mode(uint16_t mode) {
  host_call();
  if (current_mode == mode_13h && mode != mode_13h && listener.left_13h) listener.left_13h();
  bool entering = mode == mode_13h && current_mode != mode_13h;
  current_mode = mode;
  if (mode != mode_13h) return;

  std::memset(video_window, 0, sizeof video_window);
  dac_load_default_palette();
  // Like the BIOS, the mode set waits out a vertical retrace in progress before it reprograms the
  // CRTC, so the program's first retrace wait sees a whole retrace.
  if (entering && listener.entered_13h) listener.entered_13h();
  dots now = clock_now();
  if (in_vretrace(now)) machine_wait_until(next_vretrace_edge(now));
}

}  // namespace host
