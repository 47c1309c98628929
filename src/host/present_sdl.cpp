// The SDL2 window: the only place SDL is used. The picture is shown 4:3 (each pixel 1.2 times as
// tall as wide), letterboxed in a resizable window, and never waits for the monitor's vsync: the
// 70 Hz pace is the emulated adapter's.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/cp437.h"
#include "host/keyboard.h"
#include "host/presenter.h"
#include "host/sharp_scale.h"
#include "host/vga.h"

namespace host {
namespace {

bool sdl_started = false;

constexpr int picture_width = 320, picture_height = 240;  // the 4:3 shape at scale 1
constexpr bios_key key_esc{27, 0x01};

struct extended_key {
  SDL_Keycode sym;
  uint8_t scan;
};
// Keys without an ASCII code reach the program as 0 and then their scan code.
constexpr extended_key extended_keys[] = {
    {SDLK_UP, 0x48},     {SDLK_DOWN, 0x50},     {SDLK_LEFT, 0x4B},   {SDLK_RIGHT, 0x4D},
    {SDLK_HOME, 0x47},   {SDLK_END, 0x4F},      {SDLK_PAGEUP, 0x49}, {SDLK_PAGEDOWN, 0x51},
    {SDLK_INSERT, 0x52}, {SDLK_DELETE, 0x53},   {SDLK_F1, 0x3B},     {SDLK_F2, 0x3C},
    {SDLK_F3, 0x3D},     {SDLK_F4, 0x3E},       {SDLK_F5, 0x3F},     {SDLK_F6, 0x40},
    {SDLK_F7, 0x41},     {SDLK_F8, 0x42},       {SDLK_F9, 0x43},     {SDLK_F10, 0x44},
    {SDLK_F11, 0x85},    {SDLK_F12, 0x86},
};

// A typed character as code page 437, or 0 if the code page has none for it.
uint8_t cp437_from_utf8(const char* utf8, size_t length) {
  if (length == 1) return uint8_t(utf8[0]) < 0x80 ? uint8_t(utf8[0]) : 0;
  for (int i = 0; i < 128; ++i) {
    const char* c = cp437_high_utf8[i];
    if (std::strlen(c) == length && std::memcmp(c, utf8, length) == 0) return uint8_t(0x80 + i);
  }
  return 0;
}

void type_text(const char* text) {
  const char* p = text;
  while (*p) {
    size_t n = 1;
    unsigned char lead = static_cast<unsigned char>(*p);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    if (std::strlen(p) < n) return;
    if (uint8_t c = cp437_from_utf8(p, n)) keyboard_type({c, 0});
    p += n;
  }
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
    SDL_UnlockTexture(texture_);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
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
        case SDL_TEXTINPUT: type_text(e.text.text); break;
        default: break;
      }
    }
  }

  void close() override {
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
    if (texture_ && scaler_.width() == pw && scaler_.height() == ph) return;
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
    scaler_.resize(pw, ph);
  }

  void key_down(const SDL_Keysym& k) {
    if ((k.sym == SDLK_RETURN || k.sym == SDLK_KP_ENTER) && (k.mod & KMOD_ALT)) {
      bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      return;  // the host's key: it never reaches the program
    }
    if ((k.mod & KMOD_CTRL) && k.sym >= SDLK_a && k.sym <= SDLK_z) {
      keyboard_type({uint8_t(k.sym - SDLK_a + 1), 0});
      return;
    }
    switch (k.sym) {
      case SDLK_RETURN:
      case SDLK_KP_ENTER: keyboard_type({13, 0x1C}); return;
      case SDLK_ESCAPE: keyboard_type(key_esc); return;
      case SDLK_BACKSPACE: keyboard_type({8, 0x0E}); return;
      case SDLK_TAB: keyboard_type({9, 0x0F}); return;
      default: break;
    }
    for (const extended_key& x : extended_keys)
      if (x.sym == k.sym) keyboard_type({0, x.scan});
    // Printable keys arrive as text input, in the user's keyboard layout.
  }

  int scale_;
  std::string title_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Rect picture_{};
  sharp_scaler scaler_;
};

}  // namespace

bool window_display_available(std::string& why) {
  if (sdl_started) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the host handles SIGINT, SIGTERM and SIGHUP
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why = SDL_GetError();
    return false;
  }
  if (SDL_GetNumVideoDisplays() < 1) {
    why = "no video display";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  sdl_started = true;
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
