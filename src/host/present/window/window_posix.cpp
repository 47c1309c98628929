// SPDX-License-Identifier: MIT
// The SDL2 window (with window_picture.cpp, which draws into it, and dos/sdl_keys.h, which names
// SDL's key codes: the only places SDL is used). The picture is shown 4:3 (each pixel 1.2 times as
// tall as wide), letterboxed in a resizable window, and never waits for the monitor's vsync: the 70
// Hz pace is the emulated adapter's.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "board/clock.h"
#include "board/messages.h"
#include "dos/keyboard.h"
#include "dos/mouse_device.h"
#include "dos/sdl_keys.h"
#include "host/vga.h"
#include "picture/fit.h"
#include "present/presenter.h"
#include "present/window/session_bus.h"
#include "present/window/window_mouse.h"
#include "present/window/window_picture.h"
#include "present/window/window_screenshot.h"
#include "refresh/window_pace.h"

namespace host {
namespace {

bool sdl_started = false;
window_links machine;  // of the window opened last

// Xlib ends the process from its I/O error handler when the X server goes away, and the exit
// handlers would then wait for ever on the dead connection while closing the window. Our own
// handler ends the program without touching the display. Xlib is SDL's, loaded at run time.
int on_x_connection_lost(void*) {
  if (machine.display_lost) machine.display_lost();
  std::abort();  // the way out never returns
}

// Xlib's default error handler ends the process with its own message (BadDrawable, BadWindow) and
// status 1, as when another program destroys the window. Then the window can show nothing more:
// the show ends as on the close button, once, and later errors of the dead window are ignored.
bool x_window_destroyed = false;

int on_x_error(void*, void*) {
  if (!x_window_destroyed) {
    x_window_destroyed = true;
    host_error(
        "the window was destroyed by another program (an X error), so the show ends as on its "
        "close button");
    keyboard_type(key_esc);
  }
  return 0;
}

// A function of Xlib, loaded by SDL, by its name; nullptr if it has none.
template <typename function>
function xlib_function(void* xlib, const char* name) {
  return reinterpret_cast<function>(dlsym(xlib, name));
}

void watch_x_connection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using io_error_handler = int (*)(void*);
  auto set_handler =
      xlib_function<io_error_handler (*)(io_error_handler)>(xlib, "XSetIOErrorHandler");
  if (set_handler) set_handler(on_x_connection_lost);
  using error_handler = int (*)(void*, void*);
  auto set_error_handler =
      xlib_function<error_handler (*)(error_handler)>(xlib, "XSetErrorHandler");
  if (set_error_handler) set_error_handler(on_x_error);
  dlclose(xlib);
}

// Whether a window manager takes the window to full screen: under X, one that says so on the root
// window (_NET_SUPPORTING_WM_CHECK); other video drivers (Wayland, KMS) always have their own.
// Asked of Xlib, SDL's, once.
bool window_manager_running() {
  static const bool running = [] {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return true;
    void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) return true;
    using atom = unsigned long;
    auto open_display = xlib_function<void* (*)(const char*)>(xlib, "XOpenDisplay");
    auto close_display = xlib_function<int (*)(void*)>(xlib, "XCloseDisplay");
    auto intern_atom = xlib_function<atom (*)(void*, const char*, int)>(xlib, "XInternAtom");
    auto root_window = xlib_function<unsigned long (*)(void*)>(xlib, "XDefaultRootWindow");
    auto free_data = xlib_function<int (*)(void*)>(xlib, "XFree");
    auto get_property =
        xlib_function<int (*)(void*, unsigned long, atom, long, long, int, atom, atom*, int*,
                              unsigned long*, unsigned long*, unsigned char**)>(
            xlib, "XGetWindowProperty");
    bool found = true;
    void* display =
        open_display && close_display && intern_atom && root_window && free_data && get_property
            ? open_display(nullptr)
            : nullptr;
    if (display) {
      constexpr int only_if_exists = 1, any_type = 0, success = 0;
      atom check = intern_atom(display, "_NET_SUPPORTING_WM_CHECK", only_if_exists);
      atom type = 0;
      int format = 0;
      unsigned long items = 0, after = 0;
      unsigned char* data = nullptr;
      found = check != 0 &&
              get_property(display, root_window(display), check, 0, 1, 0, any_type, &type, &format,
                           &items, &after, &data) == success &&
              items > 0;
      if (data) free_data(data);
      close_display(display);
    }
    dlclose(xlib);
    return found;
  }();
  return running;
}

class window_presenter final : public presenter {
 public:
  window_presenter(const settings& s, const char* title)
      : scale_(s.scale), title_(title), drawing_(s.look, s.gl_shader_only), rate_(s.rate_kept) {}
  ~window_presenter() override { close(); }

  bool open(std::string& why) override {
    if (window_) return true;
    SDL_Rect largest = largest_screen();
    int k = std::min(scale_ > 0 ? scale_ : fitting_scale(), largest_scale(largest));
    window_ = SDL_CreateWindow(
        title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, picture_width * k,
        picture_height * k,
        SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | window_picture::window_flags());
    why = SDL_GetError();
    if (!window_ || !drawing_.attach(window_, why)) {
      close();
      return false;
    }
    // No bigger than the largest screen: the picture's memory and a frame's cost stay bounded.
    if (largest.w > 0 && largest.h > 0) SDL_SetWindowMaximumSize(window_, largest.w, largest.h);
    SDL_StartTextInput();
    start_window_pace(pace_, display_refresh_ns(), rate_);
    return true;
  }

  int64_t display_refresh_ns() const override {
    SDL_DisplayMode mode;
    int display = window_ ? std::max(SDL_GetWindowDisplayIndex(window_), 0) : 0;
    if (SDL_GetCurrentDisplayMode(display, &mode) != 0 || mode.refresh_rate <= 0)
      return display_rate_unknown;
    return 1'000'000'000 / mode.refresh_rate;
  }

  void present(const uint8_t* pixels, const uint32_t* colours) override {
    if (!window_) return;
    // Hidden or minimised, nobody sees the frame; it is drawn whole when the window shows again.
    if (SDL_GetWindowFlags(window_) & (SDL_WINDOW_HIDDEN | SDL_WINDOW_MINIMIZED)) {
      drawing_.redraw_all();
      pace_.pause();
      return;
    }
    if (!pace_.frame(real_ns())) return;  // a newer frame comes before the display shows it
    const std::vector<pixel_area>& changed = frame_.compose(pixels, colours);
    presented_ = true;
    drawing_.draw(frame_.pixels(), changed);
    bool cursor = mouse_cursor_shown();
    if (cursor != system_pointer_hidden_) {
      SDL_ShowCursor(cursor ? SDL_DISABLE : SDL_ENABLE);  // one pointer over the picture, not two
      system_pointer_hidden_ = cursor;
    }
  }

  std::string description() const override {
    return "window, " + drawing_.description() + window_pace_counts(pace_, rate_) +
           screenshots_.figures();
  }

  void pump() override {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT:
          keyboard_type(key_esc);
          break;  // the close button ends the show as a key
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) drawing_.layout();
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED) drawing_.redraw_all();
          break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          drawing_.redraw_all();
          break;
        case SDL_KEYDOWN:
          key_down(e.key.keysym);
          break;
        case SDL_TEXTINPUT:
          for (char c : typed_text_cp437(e.text.text)) keyboard_press({uint8_t(c), 0});
          break;
        case SDL_MOUSEMOTION:
          pointer_moved(e.motion.x, e.motion.y);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
          button_changed(e.button.button, e.type == SDL_MOUSEBUTTONDOWN);
          break;
        default:
          break;
      }
    }
    if (full_screen_wanted_ != full_screen_) set_full_screen(full_screen_wanted_);
  }

  void close() override {
    screenshots_.finish();
    if (system_pointer_hidden_) SDL_ShowCursor(SDL_ENABLE);
    system_pointer_hidden_ = false;
    if (buttons_) mouse_device_buttons(0);  // no pointer device any more: nothing is held down
    buttons_ = 0;
    drawing_.detach();
    if (window_) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window_);
    }
    window_ = nullptr;
    full_screen_ = full_screen_wanted_ = false;  // a window opened later starts as a window
  }

  bool is_key_source() const override { return window_ != nullptr; }

  // To the middle of the unit on the picture. The motion the warp itself causes is ignored, so the
  // driver keeps the very position the program set.
  void move_pointer(uint16_t x, uint16_t y) override {
    if (!window_) return;
    std::optional<window_point> p = window_point_of(geometry(), {x, y});
    if (!p) return;
    warped_to_ = {p->x, p->y};
    warp_pending_ = true;
    SDL_WarpMouseInWindow(window_, warped_to_.x, warped_to_.y);
  }

 private:
  static int fitting_scale() {
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 2;
    return std::max(
        1, std::min(usable.w * 9 / 10 / picture_width, usable.h * 9 / 10 / picture_height));
  }

  // The widest and the tallest of the screens SDL reports; empty if it reports none.
  static SDL_Rect largest_screen() {
    SDL_Rect largest{};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(i, &r) != 0) continue;
      largest.w = std::max(largest.w, r.w);
      largest.h = std::max(largest.h, r.h);
    }
    return largest;
  }

  static int largest_scale(const SDL_Rect& screen) {
    if (screen.w <= 0 || screen.h <= 0) return 1;
    return std::max(1, std::min(screen.w / picture_width, screen.h / picture_height));
  }

  // Window points (mouse events) and output pixels (picture_) differ on a high-DPI display.
  window_geometry geometry() {
    window_geometry g{};
    SDL_GetWindowSize(window_, &g.window_w, &g.window_h);
    if (!drawing_.output_size(g.output_w, g.output_h)) g.output_w = 0;
    g.picture_x = picture_.x, g.picture_y = picture_.y;
    g.picture_w = picture_.w, g.picture_h = picture_.h;
    return g;
  }

  // The real pointer, to driver units on the letterboxed picture.
  void pointer_moved(int wx, int wy) {
    if (warp_pending_ && wx == warped_to_.x && wy == warped_to_.y) return;  // the warp's own motion
    warp_pending_ = false;
    if (std::optional<mouse_units> u = mouse_units_at(geometry(), {wx, wy}))
      mouse_device_moved(u->x, u->y);
  }

  // Alt+Enter. Presses are counted while the events are read and done at most once a retrace, so
  // a storm of them costs a few changes. SDL waits up to 100 ms for a window manager to take the
  // window to full screen; where none runs, the window (which has no frame then) is laid over the
  // screen here, at once.
  void set_full_screen(bool full) {
    full_screen_ = full;
    if (window_manager_running()) {
      SDL_SetWindowFullscreen(window_, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
      return;
    }
    if (full) {
      SDL_GetWindowPosition(window_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(window_, &windowed_.w, &windowed_.h);
      SDL_Rect screen;
      if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &screen) != 0)
        return;
      SDL_SetWindowPosition(window_, screen.x, screen.y);
      SDL_SetWindowSize(window_, screen.w, screen.h);
    } else {
      SDL_SetWindowSize(window_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(window_, windowed_.x, windowed_.y);
    }
  }

  void button_changed(uint8_t button, bool down) {
    uint16_t bit = button == SDL_BUTTON_LEFT     ? mouse_button_left
                   : button == SDL_BUTTON_RIGHT  ? mouse_button_right
                   : button == SDL_BUTTON_MIDDLE ? mouse_button_middle
                                                 : 0;
    if (!bit) return;
    buttons_ = down ? buttons_ | bit : buttons_ & ~bit;
    mouse_device_buttons(buttons_);
  }

  void key_down(const SDL_Keysym& k) {
    window_key key = window_key_down(k.sym, k.mod);
    switch (key.action) {
      case window_key_action::type:
        keyboard_press(key.key);
        break;
      case window_key_action::toggle_full_screen:
        full_screen_wanted_ = !full_screen_wanted_;  // done once the events are read
        break;
      case window_key_action::save_screenshot:
        if (presented_)
          screenshots_.save(title_, frame_.pixels(), picture_.w, picture_.h, drawing_.look());
        break;
      case window_key_action::none:
        break;
    }
  }

  int scale_;
  std::string title_;
  SDL_Window* window_ = nullptr;
  window_picture drawing_;
  const SDL_Rect& picture_ = drawing_.picture();  // where the picture lies, in output pixels
  composed_frame frame_;  // the frame as presented: through the palette, with the cursor
  screenshot_saver screenshots_;
  refresh_rate rate_;
  display_pace pace_;
  bool presented_ = false;
  bool full_screen_ = false, full_screen_wanted_ = false;
  SDL_Rect windowed_{};   // where the window was before it was laid over the screen
  uint16_t buttons_ = 0;  // the real mouse's, as the driver's bits
  bool system_pointer_hidden_ = false;
  SDL_Point warped_to_{};  // in window points
  bool warp_pending_ = false;
};

}  // namespace

bool window_display_available(std::string& why) {
  if (sdl_started) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host handles SIGINT, SIGTERM and SIGHUP
  bool chosen = std::getenv("SDL_VIDEODRIVER") != nullptr;
  // With no X or Wayland display named, only a Linux console's DRM can show a window.
  if (!chosen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "kmsdrm");
  keep_a_session_bus_from_launching();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  // SDL falls back on drivers that show nothing; those count only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool shows_nothing =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (SDL_GetNumVideoDisplays() < 1 || (shows_nothing && !chosen)) {
    why = shows_nothing ? std::string("only SDL's ") + driver + " video driver is available"
                        : "no video display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl_started = true;
  watch_x_connection();
  return true;
}

std::unique_ptr<presenter> make_window_presenter(const settings& s, const char* title,
                                                 const window_links& links) {
  machine = links;
  return std::make_unique<window_presenter>(s, title);
}

void window_shutdown() {
  // SDL_Quit would give Xlib's default handler back before the dead window's last errors arrive.
  if (!sdl_started || x_window_destroyed) return;
  SDL_Quit();
  sdl_started = false;
}

}  // namespace host
