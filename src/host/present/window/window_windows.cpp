// SPDX-License-Identifier: MIT
// The Win32 window: the picture shown 4:3 (each pixel 1.2 times as tall as wide), letterboxed in a
// resizable window, drawn by the CPU scaler into a DIB section and put on screen with BitBlt
// where it changed. As on Linux it never waits for the monitor: the 70 Hz pace is the emulated
// adapter's, and at DOS's rate only the frame each display refresh will show is drawn.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/clock.h"
#include "board/messages.h"
#include "board/windows_text.h"
#include "dos/keyboard.h"
#include "dos/mouse_device.h"
#include "dos/windows_keys.h"
#include "host/mouse.h"
#include "host/vga.h"
#include "picture/crt_look.h"
#include "picture/fit.h"
#include "present/composed_frame.h"
#include "present/presenter.h"
#include "present/window/window_mouse.h"
#include "present/window/window_screenshot.h"
#include "refresh/window_pace.h"

namespace host {
namespace {

constexpr wchar_t window_class[] = L"quorvel_window";
constexpr DWORD windowed_style = WS_OVERLAPPEDWINDOW;
constexpr uint32_t black = 0xFF000000;

uint8_t modifiers_held() {
  return uint8_t((GetKeyState(VK_SHIFT) < 0 ? modifier_shift : 0) |
                 (GetKeyState(VK_CONTROL) < 0 ? modifier_ctrl : 0) |
                 (GetKeyState(VK_MENU) < 0 ? modifier_alt : 0));
}

class win32_presenter final : public presenter {
 public:
  win32_presenter(const settings& s, const char* title)
      : scale_(s.scale), title_(title), look_(s.look), rate_(s.rate_kept) {}
  ~win32_presenter() override { close(); }

  bool open(std::string& why) override {
    if (window_) return true;
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    int fit = std::max(1L, std::min((work.right - work.left) * 9 / 10 / picture_width,
                                    (work.bottom - work.top) * 9 / 10 / picture_height));
    int largest = std::max(1, std::min(GetSystemMetrics(SM_CXSCREEN) / picture_width,
                                       GetSystemMetrics(SM_CYSCREEN) / picture_height));
    int k = std::min(scale_ > 0 ? scale_ : fit, largest);
    RECT r{0, 0, picture_width * k, picture_height * k};
    AdjustWindowRectEx(&r, windowed_style, FALSE, 0);
    std::wstring title = wide_of(title_.c_str());
    window_ = CreateWindowExW(0, window_class, title.c_str(), windowed_style, CW_USEDEFAULT,
                              CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, nullptr, nullptr,
                              GetModuleHandleW(nullptr), this);
    if (!window_) {
      why = windows_error_text(GetLastError());
      return false;
    }
    ShowWindow(window_, SW_SHOW);
    layout();
    start_window_pace(pace_, display_refresh_ns(), rate_);
    return true;
  }

  int64_t display_refresh_ns() const override {
    DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    // 0 and 1 stand for the hardware's default rate, which Windows does not tell.
    if (!EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode) ||
        mode.dmDisplayFrequency <= 1)
      return display_rate_unknown;
    return 1'000'000'000 / int64_t(mode.dmDisplayFrequency);
  }

  void present(const uint8_t* pixels, const uint32_t* colours) override {
    if (!window_) return;
    if (IsIconic(window_) || !IsWindowVisible(window_)) {  // nobody sees it: drawn whole later
      whole_ = true;
      pace_.pause();
      return;
    }
    if (!pace_.frame(real_ns())) return;  // a newer frame comes before the display shows it
    const std::vector<pixel_area>& changed = frame_.compose(pixels, colours);
    presented_ = true;
    draw(whole_ ? composed_frame::whole() : changed);
    whole_ = false;
    cursor_hidden_ = mouse_cursor_shown();
  }

  std::string description() const override {
    char d[240];
    std::snprintf(d, sizeof d, "window, Win32 GDI, %s look at %d x %d",
                  crt_look_taken(look_, picture_.h) ? "CRT" : "sharp", picture_.w, picture_.h);
    return d + window_pace_counts(pace_, rate_) + screenshots_.figures();
  }

  void pump() override {
    if (!window_) return;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageW(&m);
    }
  }

  void close() override {
    screenshots_.finish();
    if (buttons_) mouse_device_buttons(0);  // no pointer device any more: nothing is held down
    buttons_ = 0;
    if (window_) DestroyWindow(window_);
    window_ = nullptr;
    drop_dib();
  }

  bool is_key_source() const override { return window_ != nullptr; }

  // To the middle of the unit on the picture; the motion this causes moves the driver nowhere
  // else, since it lands in that very unit.
  void move_pointer(uint16_t x, uint16_t y) override {
    if (!window_) return;
    std::optional<window_point> p = window_point_of(geometry(), {x, y});
    if (!p) return;
    POINT at{p->x, p->y};
    ClientToScreen(window_, &at);
    SetCursorPos(at.x, at.y);
  }

  static LRESULT CALLBACK on_message(HWND w, UINT message, WPARAM wp, LPARAM lp) {
    if (message == WM_NCCREATE) {
      auto* created = reinterpret_cast<CREATESTRUCTW*>(lp);
      SetWindowLongPtrW(w, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created->lpCreateParams));
    }
    auto* self = reinterpret_cast<win32_presenter*>(GetWindowLongPtrW(w, GWLP_USERDATA));
    if (self && self->window_ == w) {
      LRESULT result = 0;
      if (self->handle(message, wp, lp, result)) return result;
    }
    return DefWindowProcW(w, message, wp, lp);
  }

 private:
  bool handle(UINT message, WPARAM wp, LPARAM lp, LRESULT& result) {
    switch (message) {
      case WM_CLOSE:
        keyboard_type(key_esc);  // the close button ends the show as a key
        return true;
      case WM_SIZE:
        layout();
        return false;
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window_, &ps);
        if (memory_dc_)
          BitBlt(dc, ps.rcPaint.left, ps.rcPaint.top, ps.rcPaint.right - ps.rcPaint.left,
                 ps.rcPaint.bottom - ps.rcPaint.top, memory_dc_, ps.rcPaint.left, ps.rcPaint.top,
                 SRCCOPY);
        EndPaint(window_, &ps);
        return true;
      }
      case WM_ERASEBKGND:
        result = 1;  // the picture and its bars cover it all
        return true;
      case WM_SETCURSOR:
        if (cursor_hidden_ && LOWORD(lp) == HTCLIENT) {
          SetCursor(nullptr);  // one pointer over the picture, not two
          result = TRUE;
          return true;
        }
        return false;
      case WM_SYSKEYDOWN:
      case WM_KEYDOWN:
        return key_down(unsigned(wp));
      case WM_CHAR:
      case WM_SYSCHAR:
        // Control codes came as their keys (WM_KEYDOWN); Alt with a key is the window's menu.
        if (message == WM_CHAR && wp >= 0x20 && wp != 0x7F)
          if (std::optional<bios_key> k = windows_typed(char16_t(wp))) keyboard_press(*k);
        return true;
      case WM_MOUSEMOVE:
        if (std::optional<mouse_units> u =
                mouse_units_at(geometry(), {short(LOWORD(lp)), short(HIWORD(lp))}))
          mouse_device_moved(u->x, u->y);
        return true;
      case WM_LBUTTONDOWN:
      case WM_LBUTTONUP:
        button(mouse_button_left, message == WM_LBUTTONDOWN);
        return true;
      case WM_RBUTTONDOWN:
      case WM_RBUTTONUP:
        button(mouse_button_right, message == WM_RBUTTONDOWN);
        return true;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
        button(mouse_button_middle, message == WM_MBUTTONDOWN);
        return true;
      default:
        return false;
    }
  }

  bool key_down(unsigned vk) {
    uint8_t mods = modifiers_held();
    if (vk == VK_RETURN && (mods & modifier_alt)) {
      toggle_full_screen();
      return true;
    }
    if (vk == VK_F12 && (mods & modifier_ctrl)) {
      if (presented_) screenshots_.save(title_, frame_.pixels(), picture_.w, picture_.h, look_);
      return true;
    }
    if (vk == VK_F4 && (mods & modifier_alt)) return false;  // Windows' own: the close button's
    if (std::optional<bios_key> k = windows_key_down(vk, mods, 0)) keyboard_press(*k);
    return true;  // F10 and Alt alone do not open the window's menu
  }

  void button(uint16_t bit, bool down) {
    buttons_ = down ? buttons_ | bit : buttons_ & ~bit;
    if (down)
      SetCapture(window_);
    else if (!buttons_)
      ReleaseCapture();
    mouse_device_buttons(buttons_);
  }

  // Borderless over the whole monitor, and back to the window as it was.
  void toggle_full_screen() {
    if (!full_screen_) {
      GetWindowRect(window_, &windowed_);
      MONITORINFO info{};
      info.cbSize = sizeof info;
      GetMonitorInfoW(MonitorFromWindow(window_, MONITOR_DEFAULTTONEAREST), &info);
      SetWindowLongPtrW(window_, GWL_STYLE, WS_POPUP | WS_VISIBLE);
      const RECT& m = info.rcMonitor;
      SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
    } else {
      SetWindowLongPtrW(window_, GWL_STYLE, windowed_style | WS_VISIBLE);
      SetWindowPos(window_, nullptr, windowed_.left, windowed_.top,
                   windowed_.right - windowed_.left, windowed_.bottom - windowed_.top,
                   SWP_FRAMECHANGED | SWP_NOOWNERZORDER | SWP_NOZORDER);
    }
    full_screen_ = !full_screen_;
  }

  // A new DIB section the client area's size, black, and the picture's place in it.
  void layout() {
    RECT c;
    if (!window_ || !GetClientRect(window_, &c)) return;
    int w = c.right, h = c.bottom;
    if (w == dib_w_ && h == dib_h_ && dib_) return;
    drop_dib();
    whole_ = true;
    picture_ = {};
    if (w <= 0 || h <= 0) return;
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;  // top-down: rows in the order the scaler writes them
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;  // bytes blue, green, red, unused: 0xFFRRGGBB
    void* bits = nullptr;
    HDC screen = GetDC(window_);
    dib_ = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    memory_dc_ = CreateCompatibleDC(screen);
    ReleaseDC(window_, screen);
    if (!dib_ || !memory_dc_ || !bits) {
      drop_dib();
      return;
    }
    previous_bitmap_ = SelectObject(memory_dc_, dib_);
    pixels_ = static_cast<uint32_t*>(bits);
    dib_w_ = w;
    dib_h_ = h;
    std::fill(pixels_, pixels_ + size_t(w) * size_t(h), black);
    box fit = fit_4_3(w, h);
    picture_ = {fit.x, fit.y, fit.w, fit.h};
    scaler_.resize(fit.w, fit.h, look_);
    if (presented_) {
      draw(composed_frame::whole());
      whole_ = false;
    }
    InvalidateRect(window_, nullptr, FALSE);
  }

  void drop_dib() {
    if (memory_dc_) {
      if (previous_bitmap_) SelectObject(memory_dc_, previous_bitmap_);
      DeleteDC(memory_dc_);
    }
    if (dib_) DeleteObject(dib_);
    memory_dc_ = nullptr;
    dib_ = nullptr;
    previous_bitmap_ = nullptr;
    pixels_ = nullptr;
    dib_w_ = dib_h_ = 0;
  }

  // What changed since the last frame drawn, scaled into the DIB and put on screen.
  void draw(const std::vector<pixel_area>& changed) {
    if (!pixels_ || picture_.w <= 0 || picture_.h <= 0 || changed.empty()) return;
    uint32_t* origin = pixels_ + size_t(picture_.y) * size_t(dib_w_) + size_t(picture_.x);
    HDC dc = GetDC(window_);
    for (const pixel_area& source : changed) {
      pixel_area out = scaler_.covering(source);
      if (out.empty()) continue;
      scaler_.scale(frame_.pixels(), out, origin, dib_w_);
      BitBlt(dc, picture_.x + out.x, picture_.y + out.y, out.w, out.h, memory_dc_,
             picture_.x + out.x, picture_.y + out.y, SRCCOPY);
    }
    ReleaseDC(window_, dc);
  }

  // Window points and picture pixels are the same here (the process is DPI-aware).
  window_geometry geometry() const {
    return {dib_w_, dib_h_, dib_w_, dib_h_, picture_.x, picture_.y, picture_.w, picture_.h};
  }

  int scale_;
  std::string title_;
  picture_look look_;
  refresh_rate rate_;
  HWND window_ = nullptr;
  HBITMAP dib_ = nullptr;
  HDC memory_dc_ = nullptr;
  HGDIOBJ previous_bitmap_ = nullptr;
  uint32_t* pixels_ = nullptr;
  int dib_w_ = 0, dib_h_ = 0;
  pixel_area picture_;
  look_scaler scaler_;
  display_pace pace_;
  composed_frame frame_;  // the frame as presented: through the palette, the cursor
  screenshot_saver screenshots_;
  bool whole_ = true;  // the window holds none of the picture: all of it is drawn next
  bool presented_ = false;
  bool cursor_hidden_ = false;
  bool full_screen_ = false;
  RECT windowed_{};
  uint16_t buttons_ = 0;
};

bool class_registered = false;

}  // namespace

bool window_display_available(std::string& why) {
  if (class_registered) return true;
  SetProcessDPIAware();  // the window's pixels are the screen's: the picture stays sharp
  if (GetSystemMetrics(SM_CXSCREEN) <= 0) {
    why = "no screen";
    return false;
  }
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = win32_presenter::on_message;
  c.hInstance = GetModuleHandleW(nullptr);
  c.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  c.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  c.lpszClassName = window_class;
  if (!RegisterClassExW(&c)) {
    why = windows_error_text(GetLastError());
    return false;
  }
  class_registered = true;
  return true;
}

std::unique_ptr<presenter> make_window_presenter(const settings& s, const char* title,
                                                 const window_links&) {
  return std::make_unique<win32_presenter>(s, title);
}

void window_shutdown() {}

}  // namespace host
