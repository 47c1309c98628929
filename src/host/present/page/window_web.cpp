// SPDX-License-Identifier: MIT
// The page's canvas as the monitor: the picture 4:3 and as crisp as the window's, fitted to the
// page at its device pixels (canvas_web.js draws it by WebGL with the window's shader, or asks
// for it scaled here by the window's CPU scaler); the mouse over the canvas drives the mouse
// driver. A presented frame is kept and drawn at the browser's next refresh, so frames that come
// faster than the browser draws cost nothing or only their copy.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "board/clock.h"
#include "board/clock_web.h"
#include "board/settings.h"
#include "dos/mouse_device.h"
#include "host/vga.h"
#include "picture/crt_look.h"
#include "picture/fit.h"
#include "present/composed_frame.h"
#include "present/presenter.h"
#include "present/window/crt_shader.h"
#include "present/window/sharp_shader.h"
#include "refresh/page_pace.h"
#include "refresh/refresh.h"

namespace host {
namespace {

constexpr const char* canvas_target = "#canvas";

// The frame last presented, and the frame made of it for the canvas (0xFFRRGGBB, or 0xFFBBGGRR
// for a 2D canvas) with the mouse driver's cursor over it as the driver has it when the picture
// is made.
uint8_t frame_pixels[visible_bytes];
uint32_t frame_colours[256];
bool frame_waiting = false;
composed_frame composed;
bool pointer_hidden = false;

// The look asked for (INTRO_LOOK, look= in the address), and the refresh kept (INTRO_RATE).
picture_look page_look = picture_look::automatic;
refresh_rate page_rate = refresh_rate::dos;

// The browser's refreshes while the picture shows, and the frames against them.
page_pace pace;

// Where WebGL is not to be had, the picture at the canvas's size, bytes red, green, blue, alpha,
// drawn only where the frame changed; and those areas of it, for the page to put on the canvas.
look_scaler scaler;
std::vector<pixel_area> changed;
std::vector<uint32_t> scaled;
std::vector<int32_t> scaled_areas;  // their count, then x, y, width, height of each

EM_JS(void, page_show_picture, (bool shown), { Module.quorvelPage.showPicture(shown); });
EM_JS(void, page_hide_pointer, (bool hidden), { Module.quorvelPage.hidePointer(hidden); });
EM_JS(void, page_dump_written, (), { Module.quorvelDumpWritten(); });

// 0xFFRRGGBB as 0xFFBBGGRR.
constexpr uint32_t red_low_colour(uint32_t c) {
  return (c & 0xFF00FF00u) | (c >> 16 & 0xFFu) | (c & 0xFFu) << 16;
}

uint16_t pointer_units(double offset, double size, uint16_t max) {
  if (size <= 0) return 0;
  return uint16_t(std::clamp<int>(int(offset * (max + 1) / size), 0, max));
}

EM_BOOL pointer_moved(int, const EmscriptenMouseEvent* e, void*) {
  double w, h;
  if (emscripten_get_element_css_size(canvas_target, &w, &h) != EMSCRIPTEN_RESULT_SUCCESS)
    return false;
  mouse_device_moved(pointer_units(e->targetX, w, mouse_x_max),
                     pointer_units(e->targetY, h, mouse_y_max));
  return false;
}

uint16_t buttons_held = 0;

EM_BOOL button_changed(int type, const EmscriptenMouseEvent* e, void*) {
  uint16_t bit = e->button == 0   ? mouse_button_left
                 : e->button == 2 ? mouse_button_right
                 : e->button == 1 ? mouse_button_middle
                                  : 0;
  if (!bit) return false;
  buttons_held = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? buttons_held | bit : buttons_held & ~bit;
  mouse_device_buttons(buttons_held);
  return type == EMSCRIPTEN_EVENT_MOUSEDOWN;
}

void listen_to_mouse() {
  emscripten_set_mousemove_callback(canvas_target, nullptr, false, pointer_moved);
  emscripten_set_mousedown_callback(canvas_target, nullptr, false, button_changed);
  // A button let go outside the canvas is let go all the same.
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, false, button_changed);
}

class page_presenter final : public presenter {
 public:
  void outputs_written(bool dump) override {
    if (dump) page_dump_written();
  }

  bool open(std::string&) override {
    if (shown_) return true;
    shown_ = true;
    // At DOS's rate a sleeping program wakes at the browser's frames; at a display's rate the
    // frames are the retraces.
    bool real = !clock_is_virtual();
    pace.start(page_rate);
    page_frame_waits(page_rate == refresh_rate::dos && real);
    clock_retraces_at_frames(page_rate == refresh_rate::display && real ? next_refresh_start
                                                                        : nullptr);
    page_show_picture(true);
    if (!listening_) listen_to_mouse();
    listening_ = true;
    return true;
  }

  void present(const uint8_t* pixels, const uint32_t* colours) override {
    // Only the frame the browser will see is kept: at the virtual clock most come and go
    // between two of its turns.
    if (!page_turn_due()) return;
    if (frame_waiting) pace.frame_replaced();
    std::memcpy(frame_pixels, pixels, visible_bytes);
    std::memcpy(frame_colours, colours, sizeof frame_colours);
    frame_waiting = true;
  }

  // The page's events reach the keyboard and the mouse as they happen, while the browser has
  // its turn.
  void pump() override { page_yield_if_starved(); }

  void close() override {
    if (!shown_) return;
    shown_ = false;
    page_frame_waits(false);
    clock_retraces_at_frames(nullptr);
    frame_waiting = false;
    pace.pause();
    if (buttons_held) mouse_device_buttons(0);
    buttons_held = 0;
    page_show_picture(false);
  }

  // The page's keyboard is there in text mode too.
  bool is_key_source() const override { return true; }

  bool follows_display_itself() const override { return page_rate == refresh_rate::display; }

  std::string description() const override { return pace.counts(); }

 private:
  bool shown_ = false;
  bool listening_ = false;
};

}  // namespace

// The page's monitor is the only screen there is: every display setting shows on it.
std::unique_ptr<presenter> make_window_presenter(const settings& s, const char*,
                                                 const window_links&) {
  page_look = s.look;
  page_rate = s.rate_kept;
  return std::make_unique<page_presenter>();
}
std::unique_ptr<presenter> make_terminal_presenter(const settings&) {
  return std::make_unique<page_presenter>();
}

bool window_display_available(std::string&) { return true; }

void window_shutdown() {}

}  // namespace host

// Called by the page at each of its refreshes while the picture shows, before it paints.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_web_refresh() {
  host::pace.refresh_came(host::real_ns());
}

// Called by the page at each of its refreshes while the picture shows: the frame to draw
// (320 x 200, 0xFFRRGGBB: bytes blue, green, red, alpha; with `red_low`, as a canvas's pixels
// hold them, 0xFFBBGGRR), or null if it has been drawn.
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t* quorvel_web_paint(bool red_low) {
  using namespace host;
  page_frame_came();  // what comes now is drawn at the next: one retrace may start before it
  pace.frame_painted(frame_waiting);
  if (!frame_waiting) return nullptr;
  frame_waiting = false;
  // The cursor's black and white read the same either way round: only the palette turns.
  uint32_t turned[256];
  if (red_low)
    for (size_t i = 0; i < 256; ++i) turned[i] = red_low_colour(frame_colours[i]);
  // A 2D canvas scales each frame painted before the next is made.
  changed = composed.compose(frame_pixels, red_low ? turned : frame_colours);
  bool cursor = mouse_cursor_shown();
  if (cursor != pointer_hidden) {
    page_hide_pointer(cursor);  // one pointer over the picture, not two
    pointer_hidden = cursor;
  }
  return composed.pixels();
}

// The last frame painted (with red in the low byte), scaled to `width` x `height` as the
// window's CPU path scales it, bytes red, green, blue, alpha: for a page without WebGL. Only the
// areas that changed since the last call are drawn anew (all of it after a new size, or when
// `whole`); quorvel_web_areas tells which.
extern "C" EMSCRIPTEN_KEEPALIVE const uint32_t* quorvel_web_scale(int width, int height,
                                                                  bool whole) {
  using namespace host;
  if (width <= 0 || height <= 0) return nullptr;
  if (scaler.width() != width || scaler.height() != height) {
    scaler.resize(width, height, page_look, true);
    scaled.assign(size_t(width) * size_t(height), 0);
    whole = true;
  }
  if (whole) changed = composed_frame::whole();
  // Red and blue have changed places: the blend treats them alike, and the CRT's mask is told.
  scaled_areas.assign(1, 0);
  for (const pixel_area& source : changed) {
    pixel_area out = scaler.covering(source);
    if (out.empty()) continue;
    scaler.scale(composed.pixels(), out, scaled.data(), width);
    scaled_areas.insert(scaled_areas.end(), {out.x, out.y, out.w, out.h});
    ++scaled_areas[0];
  }
  changed.clear();  // drawn: none of it again at the next call without a frame
  return scaled.data();
}

// The areas quorvel_web_scale drew last: their count, then x, y, width and height of each.
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* quorvel_web_areas() {
  return host::scaled_areas.data();
}

// The window's shaders for the page's WebGL: `which` 0 the vertex shader, 1 the sharp look's
// fragment shader, 2 the CRT look's.
// The one 4:3 fit of a `width` x `height` area: its left, top, width and height, which the page's
// own fit (canvas_web.js, there before the program is) is held to.
extern "C" EMSCRIPTEN_KEEPALIVE const int32_t* quorvel_web_fit(int width, int height) {
  static int32_t fitted[4];
  host::box b = host::fit_4_3(width, height);
  fitted[0] = b.x;
  fitted[1] = b.y;
  fitted[2] = b.w;
  fitted[3] = b.h;
  return fitted;
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* quorvel_web_shader(int which) {
  return which == 2 ? host::crt_fragment_shader()
         : which    ? host::sharp_fragment_shader
                    : host::sharp_vertex_shader;
}

// Whether a picture `height` device pixels tall has the CRT look.
extern "C" EMSCRIPTEN_KEEPALIVE int quorvel_web_crt(int height) {
  return host::crt_look_taken(host::page_look, height);
}

// The shaders' uniforms for a canvas of `width` x `height` that is all picture: place (4
// floats), inverse_factor (2), then the CRT shader's picture (3).
extern "C" EMSCRIPTEN_KEEPALIVE const host::crt_uniforms* quorvel_web_crt_place(int width,
                                                                                int height) {
  static host::crt_uniforms u;
  u = host::crt_place(0, 0, width, height, height);
  return &u;
}

// The CRT shader's table of rows for a picture `height` tall: crt_table_width (256) texels
// across, as many rows as crt_table_height, four bytes a texel.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t* quorvel_web_crt_table(int height) {
  static std::vector<uint8_t> table;
  table = host::crt_table(height);
  return table.data();
}

// Called by the page for a touch on the picture while the program uses the mouse: `phase` 0 the
// finger down, 1 moved, 2 up; (x, y) the point as a fraction of the picture. A finger is the
// left button.
extern "C" EMSCRIPTEN_KEEPALIVE void quorvel_web_touch(int phase, double x, double y) {
  using namespace host;
  mouse_device_moved(pointer_units(x, 1.0, mouse_x_max), pointer_units(y, 1.0, mouse_y_max));
  buttons_held = phase == 2 ? buttons_held & ~mouse_button_left : buttons_held | mouse_button_left;
  mouse_device_buttons(buttons_held);
}

// Whether the page's touches are the mouse (the program reset the driver) or taps are keys.
extern "C" EMSCRIPTEN_KEEPALIVE int quorvel_web_mouse_used() { return host::mouse_driver_used(); }
