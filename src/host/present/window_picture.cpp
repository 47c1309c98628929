// SPDX-License-Identifier: MIT
#include "present/window_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/clock.h"
#include "host/vga.h"
#include "picture/fit.h"

namespace host {
namespace {

// SDL_GetHint also sees the environment variable of that name, so a user can ask for software
// either way; the comparison ignores case.
bool software_asked_for() {
  const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  return driver && SDL_strcasecmp(driver, "software") == 0;
}

// An unset variable and an empty one both give "", which attach() reads as the user having named
// nothing.
std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// GL_RENDERER of the renderer's OpenGL context, if it has one: "llvmpipe (LLVM 15.0.6, 256 bits)".
std::string gl_renderer_name() {
  // Asks whichever context is current on this thread, so it has to run straight after the renderer
  // is made, as attach_renderer() does.
  if (!SDL_GL_GetCurrentContext()) return "";
  using gl_get_string = const unsigned char* (*)(unsigned);
  constexpr unsigned gl_renderer = 0x1F01;
  auto get = reinterpret_cast<gl_get_string>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get ? get(gl_renderer) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// The smallest whole multiple of `source` that covers `target`, as the sharp scaler takes it,
// within what the GPU holds.
int covering_multiple(int source, int target, int most) {
  // Rounds up: source 320 and target 1000 give 4, so 1280. With `most` at 1024 the factor falls to
  // 3 and the result, 960, no longer covers the target. The factor stays at least 1, and a `most`
  // of 0 means no limit.
  int k = std::max(1, (target + source - 1) / source);
  if (most > 0) k = std::max(1, std::min(k, most / source));
  return source * k;
}

}  // namespace

// The renderer is made first because choose_window_path() judges what it reports about itself. If
// the verdict is the CPU path, the renderer is dropped before the surface is fetched, since SDL
// does not let a window use both. On failure `why` holds SDL's error and the window is let go.
bool window_picture::attach(SDL_Window* window, std::string& why) {
  window_ = window;
  renderer_facts facts;
  facts.render_driver_hint = environment("SDL_RENDER_DRIVER");
  facts.framebuffer_hint = environment("SDL_FRAMEBUFFER_ACCELERATION");
  bool gpu = attach_renderer(why, facts);
  path_choice choice = choose_window_path(facts);
  chosen_because_ = choice.why;
  if (gpu && choice.path == window_path::cpu) drop_renderer();
  if (!renderer_ && !attach_surface(why)) {
    detach();
    return false;
  }
  // A path that was not named by the user is watched for its first second (path_trial).
  trial_ = path_trial(facts.render_driver_hint.empty() && facts.framebuffer_hint.empty() &&
                      (gpu || choice.path == window_path::cpu));
  // Has to follow the new trial_, whose costs and state the description reads.
  describe();
  layout();
  return true;
}

void window_picture::describe() {
  description_ = renderer_ ? std::string(renderer_name_) + " renderer scaling on the GPU"
                           : std::string("window surface scaled on the CPU");
  description_ += " (" + chosen_because_;
  char figures[128];
  // Tested before the first cost, which alone would match the middle case. Costs are in
  // nanoseconds: 5,250,000 prints as 5.25 ms.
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

// Textures go before their renderer, because destroying a renderer frees its textures too. The
// pointers are cleared so that a second call does nothing, and a null renderer_ is what sends the
// other methods down the CPU path.
void window_picture::drop_renderer() {
  if (multiple_) SDL_DestroyTexture(multiple_);
  if (frame_texture_) SDL_DestroyTexture(frame_texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  multiple_ = frame_texture_ = nullptr;
  renderer_ = nullptr;
}

// The first second's verdict: the other path, tried; or back to the first, the cheaper.
void window_picture::change_path() {
  std::string why;
  if (renderer_) {
    drop_renderer();
    if (!attach_surface(why)) return;
  } else {
    // The facts are not needed here: the trial's measurements have already decided, and
    // choose_window_path() is not asked again.
    renderer_facts ignored;
    surface_ = nullptr;
    // If no renderer can be made, the window goes back to its surface rather than being left with
    // neither.
    if (!attach_renderer(why, ignored) && !attach_surface(why)) return;
  }
  describe();
  layout();
}

bool window_picture::attach_renderer(std::string& why, renderer_facts& facts) {
  // Leaves facts.renderer false, so the choice of path sees that there is no renderer.
  if (software_asked_for()) return false;
  renderer_ =
      SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  SDL_RendererInfo info;
  if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 &&
      (info.flags & SDL_RENDERER_ACCELERATED) && std::strcmp(info.name, "software") != 0) {
    facts.renderer = true;
    facts.name = info.name;
    facts.software_flag = info.flags & SDL_RENDERER_SOFTWARE;
    facts.gl_renderer = gl_renderer_name();
    renderer_name_ = info.name;
    frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                       SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
    // Nearest, because this texture is only enlarged by whole multiples, where each source pixel
    // becomes an even block with nothing to blend.
    if (frame_texture_ && SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest) == 0) {
      max_texture_w_ = info.max_texture_width;
      max_texture_h_ = info.max_texture_height;
      return true;
    }
  }
  // Read before drop_renderer(), whose SDL calls could replace the message. A renderer that fails
  // any step above is torn down whole, so callers get a complete one or none.
  why = SDL_GetError();
  facts.renderer = false;
  drop_renderer();
  return false;
}

bool window_picture::attach_surface(std::string& why) {
  // With no GPU, SDL's own texture framebuffer would only add a copy.
  SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
  // Only tests that a surface can be had; layout() fetches it again and keeps the pointer.
  if (!SDL_GetWindowSurface(window_)) {
    why = SDL_GetError();
    return false;
  }
  return true;
}

void window_picture::detach() {
  drop_renderer();
  surface_ = nullptr;
  window_ = nullptr;
  redraw_all();
}

bool window_picture::output_size(int& w, int& h) const {
  if (!window_) return false;
  if (renderer_) return SDL_GetRendererOutputSize(renderer_, &w, &h) == 0 && w > 0 && h > 0;
  SDL_GetWindowSizeInPixels(window_, &w, &h);
  return w > 0 && h > 0;
}

// The largest 4:3 picture the window holds, centred.
void window_picture::layout() {
  redraw_all();
  int w, h;
  if (!renderer_) {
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
  if (renderer_) {
    int mw = covering_multiple(screen_width, pw, max_texture_w_);
    int mh = covering_multiple(screen_height, ph, max_texture_h_);
    int tw = 0, th = 0;
    if (multiple_) SDL_QueryTexture(multiple_, nullptr, nullptr, &tw, &th);
    // The intermediate texture depends only on the multiples, so small resizes that round to the
    // same ones keep it; picture_ has been updated already.
    if (multiple_ && tw == mw && th == mh) return;
    if (multiple_) SDL_DestroyTexture(multiple_);
    multiple_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, mw, mh);
    // Linear, for the last step from the whole multiple to the picture's real size, which softens
    // only the edges between the enlarged pixels.
    if (multiple_) SDL_SetTextureScaleMode(multiple_, SDL_ScaleModeLinear);
    return;
  }
  scaler_.resize(pw, ph);
  const SDL_PixelFormat* f = surface_->format;
  // True when the surface's pixels have the colour layout the scaler writes, so it can write
  // straight into them. Otherwise staging_ holds a whole picture for conversion.
  surface_direct_ =
      f->BytesPerPixel == 4 && f->Rmask == 0xFF0000u && f->Gmask == 0xFF00u && f->Bmask == 0xFFu;
  staging_.assign(surface_direct_ ? 0 : size_t(pw) * size_t(ph), 0);
}

void window_picture::draw(const uint32_t* frame) {
  if (picture_.w <= 0 || picture_.h <= 0) return;
  const std::vector<pixel_area>& changed = changes_.compare(frame);
  // A still picture must go on being drawn until the bands of draw_on_surface() reach the window's
  // bottom, even when no pixel changed.
  bool filling = !renderer_ && surface_ && drawn_rows_ < surface_->h;
  if (changed.empty() && !filling) return;           // the window shows this frame already
  int64_t start = trial_.settled() ? 0 : real_ns();  // timed only while the path is on trial
  if (renderer_)
    draw_on_gpu(frame);
  else if (surface_)
    draw_on_surface(frame, changed);
  if (trial_.settled()) return;
  // Unchanged frames returned earlier, so the trial counts only frames really drawn. True means
  // switch now, for the next frame; a trial that has just settled without a switch only needs its
  // description brought up to date.
  if (trial_.presented(real_ns() - start))
    change_path();
  else if (trial_.settled())
    describe();
}

void window_picture::draw_on_gpu(const uint32_t* frame) {
  if (!multiple_) return;
  SDL_UpdateTexture(frame_texture_, nullptr, frame, screen_width * int(sizeof(uint32_t)));
  // Two passes: the frame is enlarged into multiple_, then that is drawn at the picture's size.
  // The target must be set back to the window before the clear, which also blackens the bars.
  SDL_SetRenderTarget(renderer_, multiple_);
  SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, multiple_, nullptr, &picture_);
  SDL_RenderPresent(renderer_);
}

void window_picture::draw_on_surface(const uint32_t* frame,
                                     const std::vector<pixel_area>& changed) {
  if (SDL_MUSTLOCK(surface_) && SDL_LockSurface(surface_) != 0) return;
  rects_.clear();
  // What changed, where the window shows the picture already.
  int shown_rows = drawn_rows_ - picture_.y;
  for (const pixel_area& source : changed) {
    pixel_area out = scaler_.covering(source);
    // Rows below the drawn bands are left to those bands. With drawn_rows_ 100 and picture_.y 40,
    // 60 picture rows are shown, so an area at row 50, 20 high, is cut to 10.
    out.h = std::min(out.h, shown_rows - out.y);
    if (out.empty()) continue;
    scale_on_surface(frame, out);
    rects_.push_back({picture_.x + out.x, picture_.y + out.y, out.w, out.h});
  }
  // The next band of the window from scratch, bars and all, until it has all been drawn.
  if (drawn_rows_ < surface_->h) {
    // A fixed budget of pixels, so a wider window gets fewer rows a frame, but at least one; this
    // spreads a full redraw over several frames.
    int band = std::max(1, whole_band_pixels / std::max(1, surface_->w));
    SDL_Rect rows{0, drawn_rows_, surface_->w, std::min(band, surface_->h - drawn_rows_)};
    SDL_FillRect(surface_, &rows, SDL_MapRGB(surface_->format, 0, 0, 0));
    // The band in picture rows: window rows 0 to 64 with picture_.y 40 give rows 0 to 24. A band
    // wholly inside a black bar gives bottom <= top and only the fill.
    int top = std::max(rows.y - picture_.y, 0);
    int bottom = std::min(rows.y + rows.h - picture_.y, picture_.h);
    if (bottom > top) scale_on_surface(frame, {0, top, picture_.w, bottom - top});
    rects_.push_back(rows);
    drawn_rows_ += rows.h;
  }
  // SDL wants the surface unlocked before it is copied to the window.
  if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  SDL_UpdateWindowSurfaceRects(window_, rects_.data(), int(rects_.size()));
}

void window_picture::scale_on_surface(const uint32_t* frame, pixel_area out) {
  const int surface_pitch = surface_->pitch / int(sizeof(uint32_t));
  if (surface_direct_) {
    // Points at the picture's corner, not at `out`: the scaler places the area itself, counting
    // from there.
    auto* picture_pixels =
        static_cast<uint32_t*>(surface_->pixels) + picture_.y * surface_pitch + picture_.x;
    scaler_.scale(frame, out, picture_pixels, surface_pitch);
    return;
  }
  scaler_.scale(frame, out, staging_.data(), picture_.w);
  // The surface is addressed in bytes, as its pixels may not be four bytes wide. Staging is
  // addressed in pixels: with picture_.w 1000, an area at (10, 2) starts at index 2010.
  auto* to = static_cast<uint8_t*>(surface_->pixels) + (picture_.y + out.y) * surface_->pitch +
             (picture_.x + out.x) * surface_->format->BytesPerPixel;
  SDL_ConvertPixels(
      out.w, out.h, SDL_PIXELFORMAT_ARGB8888, staging_.data() + out.y * picture_.w + out.x,
      picture_.w * int(sizeof(uint32_t)), surface_->format->format, to, surface_->pitch);
}

}  // namespace host
