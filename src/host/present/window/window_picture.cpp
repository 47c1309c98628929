// SPDX-License-Identifier: MIT
#include "present/window/window_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/clock.h"
#include "host/vga.h"
#include "picture/fit.h"

namespace host {
namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// What the user set and the system has, before any renderer is made. Read from the environment,
// not SDL's hints: the CPU path sets SDL_FRAMEBUFFER_ACCELERATION for itself.
renderer_facts user_facts() {
  renderer_facts facts;
  facts.render_driver_hint = environment("SDL_RENDER_DRIVER");
  facts.framebuffer_hint = environment("SDL_FRAMEBUFFER_ACCELERATION");
  facts.gpu_device = gpu_device_present();
  return facts;
}

}  // namespace

uint32_t window_picture::window_flags() {
  return gl_worth_asking(user_facts()) ? SDL_WINDOW_OPENGL : 0;
}

bool window_picture::attach(SDL_Window* window, std::string& why) {
  window_ = window;
  renderer_facts facts = user_facts();
  bool gpu = gl_worth_asking(facts) && attach_gl(why, facts);
  path_choice choice = choose_window_path(facts);
  chosen_because_ = choice.why;
  if (gpu && choice.path == window_path::cpu) drop_gl();
  if (context_ && !start_gl(why)) chosen_because_ = "the shader failed: " + why + ": CPU path";
  if (!context_ && !attach_surface(why)) {
    detach();
    return false;
  }
  // A path that was not named by the user is watched for its first second (path_trial).
  trial_ = path_trial(facts.render_driver_hint.empty() && facts.framebuffer_hint.empty() &&
                      (gpu || choice.path == window_path::cpu));
  layout();  // and describes the path
  return true;
}

void window_picture::describe() {
  if (!context_) {
    description_ = "window surface scaled on the CPU";
  } else {
    switch (gl_.way_for(picture_.w, crt())) {
      case gl_way::shader:
        description_ = "OpenGL scaling on the GPU";
        break;
      case gl_way::rows_stretched:
        description_ = "OpenGL scaling, the rows on the CPU, stretched across on the GPU";
        break;
      case gl_way::picture_copied:
        description_ = "OpenGL drawing the picture scaled on the CPU (a software rasteriser)";
        break;
    }
  }
  description_ += std::string(crt() ? ", CRT look" : ", sharp look") + " (" + chosen_because_;
  char figures[128];
  if (trial_.second_cost_ns() > 0)
    std::snprintf(figures, sizeof figures,
                  "; %.2f ms a frame on the first path, %.2f on the other: "
                  "the cheaper kept",
                  double(trial_.first_cost_ns()) / 1e6, double(trial_.second_cost_ns()) / 1e6);
  else if (trial_.first_cost_ns() > 0 && !trial_.settled())
    std::snprintf(figures, sizeof figures, "; %.2f ms a frame, dear: the other path tried",
                  double(trial_.first_cost_ns()) / 1e6);
  else
    figures[0] = '\0';
  description_ += std::string(figures) + ")";
}

void window_picture::drop_gl() {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, context_);
  gl_.stop();
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(context_);
  context_ = nullptr;
}

// The first second's verdict: the other path, tried; or back to the first, the cheaper.
void window_picture::change_path() {
  std::string why;
  if (context_) {
    drop_gl();
    if (!attach_surface(why)) return;
  } else {
    renderer_facts ignored;
    surface_ = nullptr;
    if (!(attach_gl(why, ignored) && start_gl(why)) && !attach_surface(why)) return;
  }
  layout();  // and describes the path
}

bool window_picture::attach_gl(std::string& why, renderer_facts& facts) {
  facts.renderer = false;
  if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL)) return false;
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    why = SDL_GetError();
    return false;
  }
  // A slow screen must not hold the program up: no waiting for the display's refresh.
  SDL_GL_SetSwapInterval(0);
  if (!gl_.load(why)) {
    drop_gl();
    return false;
  }
  facts.renderer = true;
  facts.name = "opengl";
  facts.gl_renderer = gl_.renderer();
  return true;
}

// The shaders are compiled only for the path taken: on a software rasteriser that is dear.
bool window_picture::start_gl(std::string& why) {
  if (gl_.start(look_ == picture_look::crt, why)) return true;
  drop_gl();
  return false;
}

bool window_picture::attach_surface(std::string& why) {
  // With no GPU, SDL's own texture framebuffer would only add a copy.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  if (!SDL_GetWindowSurface(window_)) {
    why = SDL_GetError();
    return false;
  }
  return true;
}

void window_picture::detach() {
  drop_gl();
  surface_ = nullptr;
  window_ = nullptr;
  redraw_all();
}

bool window_picture::output_size(int& w, int& h) const {
  if (!window_) return false;
  if (context_)
    SDL_GL_GetDrawableSize(window_, &w, &h);
  else
    SDL_GetWindowSizeInPixels(window_, &w, &h);
  return w > 0 && h > 0;
}

// The largest 4:3 picture the window holds, centred.
void window_picture::layout() {
  redraw_all();
  int w, h;
  if (!context_) {
    surface_ = SDL_GetWindowSurface(window_);  // a new one after every resize
    if (!surface_) return;
    w = surface_->w;
    h = surface_->h;
  } else if (!output_size(w, h)) {
    return;
  }
  box fit = fit_4_3(w, h);
  picture_ = {fit.x, fit.y, fit.w, fit.h};
  int pw = fit.w, ph = fit.h;
  if (context_) {
    output_w_ = w;
    output_h_ = h;
    describe();
    return;
  }
  scaler_.resize(pw, ph, look_);
  describe();
  const SDL_PixelFormat* f = surface_->format;
  surface_direct_ =
      f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu;
  staging_.assign(surface_direct_ ? 0 : size_t(pw) * size_t(ph), 0);
}

void window_picture::draw(const uint32_t* frame, const std::vector<pixel_area>& frame_changed) {
  if (picture_.w <= 0 || picture_.h <= 0) return;
  const std::vector<pixel_area>& changed = whole_ ? composed_frame::whole() : frame_changed;
  whole_ = false;
  bool filling = !context_ && surface_ && drawn_rows_ < surface_->h;
  if (changed.empty() && !filling) return;           // the window shows this frame already
  int64_t start = trial_.settled() ? 0 : real_ns();  // timed only while the path is on trial
  if (context_)
    draw_on_gpu(frame, changed);
  else if (surface_)
    draw_on_surface(frame, changed);
  if (trial_.settled()) return;
  if (trial_.presented(real_ns() - start))
    change_path();
  else if (trial_.settled())
    describe();
}

void window_picture::draw_on_gpu(const uint32_t* frame, const std::vector<pixel_area>& changed) {
  gl_.draw(frame, changed, {picture_.x, picture_.y, picture_.w, picture_.h}, output_w_, output_h_,
           crt());
  SDL_GL_SwapWindow(window_);
}

void window_picture::draw_on_surface(const uint32_t* frame,
                                     const std::vector<pixel_area>& changed) {
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
  rects_.clear();
  // What changed, where the window shows the picture already.
  int shown_rows = drawn_rows_ - picture_.y;
  for (const pixel_area& source : changed) {
    pixel_area out = scaler_.covering(source);
    out.h = std::min(out.h, shown_rows - out.y);
    if (out.empty()) continue;
    scale_on_surface(frame, out);
    rects_.push_back({picture_.x + out.x, picture_.y + out.y, out.w, out.h});
  }
  // The next band of the window from scratch, bars and all, until it has all been drawn.
  if (drawn_rows_ < surface_->h) {
    int band = std::max(1, whole_band_pixels / std::max(1, surface_->w));
    SDL_Rect rows{0, drawn_rows_, surface_->w, std::min(band, surface_->h - drawn_rows_)};
    SDL_FillRect(surface_, &rows, SDL_MapRGB(surface_->format, 0, 0, 0));
    int top = std::max(rows.y - picture_.y, 0);
    int bottom = std::min(rows.y + rows.h - picture_.y, picture_.h);
    if (bottom > top) scale_on_surface(frame, {0, top, picture_.w, bottom - top});
    rects_.push_back(rows);
    drawn_rows_ += rows.h;
  }
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

void window_picture::scale_on_surface(const uint32_t* frame, pixel_area out) {
  const int surface_pitch = surface_->pitch / int(sizeof(uint32_t));
  if (surface_direct_) {
    auto* picture_pixels =
        static_cast<uint32_t*>(surface_->pixels) + picture_.y * surface_pitch + picture_.x;
    scaler_.scale(frame, out, picture_pixels, surface_pitch);
    return;
  }
  scaler_.scale(frame, out, staging_.data(), picture_.w);
  auto* to = static_cast<uint8_t*>(surface_->pixels) + (picture_.y + out.y) * surface_->pitch +
             (picture_.x + out.x) * surface_->format->BytesPerPixel;
  SDL_ConvertPixels(
      out.w, out.h, SDL_PIXELFORMAT_ARGB8888, staging_.data() + out.y * picture_.w + out.x,
      picture_.w * int(sizeof(uint32_t)), surface_->format->format, to, surface_->pitch);
}

}  // namespace host
