// The SDL2 window: the only place SDL is used. The picture is shown 4:3 (each pixel 1.2 times as
// tall as wide), letterboxed in a resizable window, and never waits for the monitor's vsync: the
// 70 Hz pace is the emulated adapter's.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <iterator>
#include <string>

#include "dos/keyboard.h"
#include "machine/machine.h"
#include "dos/mouse_device.h"
#include "present/cursor_arrow.h"
#include "present/presenter.h"
#include "capture/recorder.h"
#include "present/sharp_scale.h"
#include "present/window_input.h"
#include "host/vga.h"

namespace host {
namespace {

bool sdl_started = false;

// Xlib ends the process from its I/O error handler when the X server goes away, and the exit
// handlers would then wait for ever on the dead connection while closing the window. Our own
// handler ends the program without touching the display. Xlib is SDL's, loaded at run time.
int on_x_connection_lost(void*) { display_lost(); }

void watch_x_connection() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0) return;
  void* xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
  if (!xlib) return;
  using io_error_handler = int (*)(void*);
  auto set_handler = reinterpret_cast<io_error_handler (*)(io_error_handler)>(
      dlsym(xlib, "XSetIOErrorHandler"));
  if (set_handler) set_handler(on_x_connection_lost);
  dlclose(xlib);
}

constexpr int picture_width = 320, picture_height = 240;  // the 4:3 shape at scale 1


constexpr int mouse_columns = mouse_x_max + 1, mouse_rows = mouse_y_max + 1;

// Ctrl+F12: the frame presented last, as NAME-YYYYMMDD-HHMMSS-mmm.png (local time) in the current
// directory; the milliseconds keep two presses in a second apart.
void save_screenshot(const std::string& name) {
  const uint8_t* pixels;
  const uint32_t* colours;
  if (!last_presented_frame(pixels, colours)) return;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  tm local;
  localtime_r(&now.tv_sec, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char file[64 + sizeof stamp];
  std::snprintf(file, sizeof file, "-%s-%03ld.png", stamp, now.tv_nsec / 1'000'000);
  std::string path = name + file;
  std::string why;
  if (write_png(path, pixels, colours, why))
    host_error("saved screenshot " + path);
  else
    host_error("cannot write screenshot " + path + ": " + why);
}

class window_presenter final : public presenter {
 public:
  window_presenter(int scale, const char* title) : scale_(scale), title_(title) {}
  ~window_presenter() override { close(); }

  void open() override {
    if (window_) return;
    int k = scale_ > 0 ? scale_ : fitting_scale();
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               picture_width * k, picture_height * k,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (window_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) {
      SDL_Log("cannot open the window: %s", SDL_GetError());
      close();
      return;
    }
    SDL_StartTextInput();
    layout();
  }

  void present(const uint8_t* pixels, const uint32_t* colours) override {
    if (!texture_) return;
    void* out;
    int pitch_bytes;
    if (SDL_LockTexture(texture_, nullptr, &out, &pitch_bytes) != 0) return;
    scaler_.scale(pixels, colours, static_cast<uint32_t*>(out), pitch_bytes / 4);
    bool cursor = mouse_cursor_shown();
    if (cursor) draw_cursor(static_cast<uint32_t*>(out), pitch_bytes / 4);
    SDL_UnlockTexture(texture_);
    if (cursor != system_pointer_hidden_) {
      SDL_ShowCursor(cursor ? SDL_DISABLE : SDL_ENABLE);  // one pointer over the picture, not two
      system_pointer_hidden_ = cursor;
    }
    if (letterboxed_) {
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
    }
    SDL_RenderCopy(renderer_, texture_, nullptr, &picture_);
    SDL_RenderPresent(renderer_);
  }

  void pump() override {
    if (!window_) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: keyboard_type(key_esc); break;  // the close button ends the show as a key
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) layout();
          break;
        case SDL_KEYDOWN: key_down(e.key.keysym); break;
        case SDL_TEXTINPUT:
          for (char c : typed_text_cp437(e.text.text)) keyboard_type({uint8_t(c), 0});
          break;
        case SDL_MOUSEMOTION: pointer_moved(e.motion.x, e.motion.y); break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: button_changed(e.button.button, e.type == SDL_MOUSEBUTTONDOWN); break;
        default: break;
      }
    }
  }

  void close() override {
    if (system_pointer_hidden_) SDL_ShowCursor(SDL_ENABLE);
    system_pointer_hidden_ = false;
    if (buttons_) mouse_device_buttons(0);  // no pointer device any more: nothing is held down
    buttons_ = 0;
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
      SDL_StopTextInput();
      SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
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
    return std::max(1, std::min(usable.w * 9 / 10 / picture_width, usable.h * 9 / 10 / picture_height));
  }

  // The largest 4:3 picture the window holds, centred, and a texture of exactly its size.
  void layout() {
    int w, h;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return;
    int pw = std::min(w, h * 4 / 3);
    int ph = std::min(h, pw * 3 / 4);
    picture_ = {(w - pw) / 2, (h - ph) / 2, pw, ph};
    letterboxed_ = pw != w || ph != h;
    if (texture_ && scaler_.width() == pw && scaler_.height() == ph) return;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    scaler_.resize(pw, ph);
  }

  // Window points (mouse events) and output pixels (picture_) differ on a high-DPI display.
  window_geometry geometry() {
    window_geometry g{};
    SDL_GetWindowSize(window_, &g.window_w, &g.window_h);
    if (SDL_GetRendererOutputSize(renderer_, &g.output_w, &g.output_h) != 0) g.output_w = 0;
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

  void button_changed(uint8_t button, bool down) {
    uint16_t bit = button == SDL_BUTTON_LEFT     ? mouse_button_left
                   : button == SDL_BUTTON_RIGHT  ? mouse_button_right
                   : button == SDL_BUTTON_MIDDLE ? mouse_button_middle
                                                 : 0;
    if (!bit) return;
    buttons_ = down ? buttons_ | bit : buttons_ & ~bit;
    mouse_device_buttons(buttons_);
  }

  // Into the scaled picture (picture_.w x picture_.h at `out`), each arrow cell one screen pixel.
  void draw_cursor(uint32_t* out, int pitch) {
    int w = picture_.w, h = picture_.h;
    int tip_x = mouse_x() * w / mouse_columns, tip_y = mouse_y() * h / mouse_rows;
    for (int row = 0; row < int(std::size(cursor_arrow)); ++row) {
      int y0 = tip_y + row * h / screen_height, y1 = tip_y + (row + 1) * h / screen_height;
      for (int col = 0; cursor_arrow[row][col]; ++col) {
        char c = cursor_arrow[row][col];
        if (c == ' ') continue;
        uint32_t colour = c == 'X' ? cursor_edge : cursor_fill;
        int x0 = tip_x + col * w / screen_width, x1 = tip_x + (col + 1) * w / screen_width;
        for (int y = y0; y < std::min(y1, h); ++y)
          for (int x = x0; x < std::min(x1, w); ++x) out[y * pitch + x] = colour;
      }
    }
  }

  void key_down(const SDL_Keysym& k) {
    window_key key = window_key_down(k.sym, k.mod);
    switch (key.action) {
      case window_key_action::type: keyboard_type(key.key); break;
      case window_key_action::toggle_full_screen: {
        bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
        SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
        break;
      }
      case window_key_action::save_screenshot: save_screenshot(title_); break;
      case window_key_action::none: break;
    }
  }

  int scale_;
  std::string title_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect picture_{};
  bool letterboxed_ = true;  // black bars around the picture to clear
  sharp_scaler scaler_;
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
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  // SDL falls back on drivers that show nothing; those count only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  bool shows_nothing = driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (SDL_GetNumVideoDisplays() < 1 || (shows_nothing && !chosen)) {
    why = shows_nothing ? std::string("only SDL's ") + driver + " video driver is available" : "no video display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl_started = true;
  watch_x_connection();
  return true;
}

std::unique_ptr<presenter> make_window_presenter(int scale, const char* title) {
  return std::make_unique<window_presenter>(scale, title);
}

void window_shutdown() {
  if (!sdl_started) return;
  SDL_Quit();
  sdl_started = false;
}

}  // namespace host
