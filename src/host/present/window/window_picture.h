// SPDX-License-Identifier: MIT
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/crt_look.h"
#include "present/composed_frame.h"
#include "present/window/sharp_gl.h"
#include "present/window/window_path.h"

namespace host {

// The picture in the SDL2 window, drawn one of two ways, chosen by what SDL and OpenGL report about
// the renderer it would use (window_path.h: a software rasteriser takes the CPU path), and then
// by what the first second on the path costs:
// - OpenGL: one shader pass draws the picture from the 320 x 200 frame, or the GPU stretches rows
//   the CPU made, or on a software rasteriser copies the picture the CPU made (sharp_gl.h).
// - software: the sharp scaler writes straight into the window's own surface, only where the
//   frame changed, and only those rectangles go to the display.
// Both show the same picture: the 4:3 shape, letterboxed in black, sharp or with the CRT look
// (picture/crt_look.h) as the look asked for and the picture's size decide.
class window_picture {
 public:
  // `gl_shader_only`: the GPU path draws by its shader even on a software rasteriser (sharp_gl).
  window_picture(picture_look look, bool gl_shader_only) : gl_(gl_shader_only), look_(look) {}

  // The flags the window is to be made with: OpenGL's unless the user asked for the CPU path.
  static uint32_t window_flags();

  // Chooses the way for `window` and lays the picture out; false, with SDL's error, if neither
  // works.
  bool attach(SDL_Window* window, std::string& why);
  void detach();

  // Called when the window's size changed: the picture is laid out again and drawn whole.
  void layout();

  // Called when the window's contents were lost (uncovered): drawn whole again. On the surface
  // that takes a few frames for a big window, a band a frame, so that no frame costs much more
  // than the others (the first touch of a new surface's pages is dear).
  void redraw_all() {
    whole_ = true;
    drawn_rows_ = 0;
  }

  // Shows a 320 x 200 frame of 0xFFRRGGBB that differs from the last one in `changed`.
  void draw(const uint32_t* frame, const std::vector<pixel_area>& changed);

  // Where the picture lies, in output pixels, and the size of the output.
  const SDL_Rect& picture() const { return picture_; }
  bool output_size(int& w, int& h) const;

  // Whether the picture has the CRT look now.
  bool crt() const { return crt_look_taken(look_, picture_.h); }

  picture_look look() const { return look_; }

  // What draws the picture, for the stats line.
  const std::string& description() const { return description_; }

 private:
  bool attach_gl(std::string& why, renderer_facts& facts);
  bool start_gl(std::string& why);
  bool attach_surface(std::string& why);
  void drop_gl();
  void change_path();
  void describe();
  void draw_on_gpu(const uint32_t* frame, const std::vector<pixel_area>& changed);
  void draw_on_surface(const uint32_t* frame, const std::vector<pixel_area>& changed);
  void scale_on_surface(const uint32_t* frame, pixel_area out);

  static constexpr int whole_band_pixels = 1 << 18;  // drawn afresh a frame

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;  // the GPU way
  sharp_gl gl_;
  int output_w_ = 0, output_h_ = 0;
  SDL_Surface* surface_ = nullptr;  // the software way: the window's own pixels
  bool surface_direct_ = false;     // the surface holds 0xXXRRGGBB, so the scaler writes into it
  std::vector<uint32_t> staging_;   // otherwise the scaler writes here and SDL converts
  std::vector<SDL_Rect> rects_;
  int drawn_rows_ = 0;  // rows of the surface drawn since it was new or lost
  SDL_Rect picture_{};
  picture_look look_;
  look_scaler scaler_;
  bool whole_ = true;  // the window holds none of the picture: all of it is drawn next
  std::string description_;
  std::string chosen_because_;  // why the path in use is the one (window_path.h)
  path_trial trial_{false};
};

}  // namespace host
