// SPDX-License-Identifier: MIT
#pragma once
#include <SDL_opengl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/vga.h"
#include "picture/crt_look.h"
#include "picture/fit.h"
#include "picture/sharp_scale.h"
#include "present/window/sharp_shader.h"
#include "present/window/window_path.h"

namespace host {

// The window's picture drawn by OpenGL, one of three ways (gl_way, window_path.h). Runs in the
// window's OpenGL context, which is current around every call.
class sharp_gl {
 public:
  // `shader_only`: the one pass wherever the rows cannot be stretched, even on a software
  // rasteriser.
  explicit sharp_gl(bool shader_only = false) { facts_.shader_only = shader_only; }

  // Loads the functions of the context current now; false with the reason.
  bool load(std::string& why);
  // Compiles the shaders of a look and makes the textures (after load); false with the reason.
  // The other look's shaders are compiled when a picture first takes it.
  bool start(bool crt, std::string& why);
  void stop();

  // The frame (0xFFRRGGBB), which differs from the one drawn before in `changed`, drawn into an
  // output of `out_w` x `out_h` pixels, the picture at `picture` (from the top left) with the
  // CRT look or sharp; the caller swaps.
  void draw(const uint32_t* frame, const std::vector<pixel_area>& changed, const box& picture,
            int out_w, int out_h, bool crt);

  // How a picture `width` pixels wide is drawn (after load).
  gl_way way_for(int width, bool crt) const { return choose_gl_way(width, crt, facts_); }

  // GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string renderer() const;

 private:
  struct look_program {
    GLuint id = 0;
    GLint place = -1, inverse_factor = -1, picture = -1;
    box laid_out{0, 0, 0, 0};
    int out_h = 0;
  };
  bool compile(GLenum kind, const char* body, GLuint& shader, std::string& why);
  bool link(look_program& program, const char* fragment, std::string& why,
            const char* vertex = sharp_vertex_shader);
  void lay_out(look_program& program, const box& picture, int out_h, bool crt);
  bool draw_on_cpu(const uint32_t* frame, const std::vector<pixel_area>& changed,
                   const box& picture, bool crt, gl_way taken);
  void upload(pixel_area area);
  void attach_framebuffer();
  bool blit_picture(const box& picture, int out_h);
  void clear_bars(const box& picture, int out_w, int out_h);

  look_program looks_[2];  // sharp, crt
  GLuint texture_ = 0, rows_ = 0, corners_ = 0;
  int rows_height_ = 0;  // the picture height the rows' table is for
  // The ways on the CPU: the rows or the picture made by the CPU scaler into `cpu_pixels_` (a
  // software rasteriser's shader costs more than the bare loop's plain copy by far, and a GPU
  // takes the upload in its stride), uploaded into `cpu_texture_`, drawn by `repeat_`.
  look_program repeat_;
  look_scaler cpu_scaler_;
  std::vector<uint32_t> cpu_pixels_;
  GLuint cpu_texture_ = 0;
  GLuint cpu_framebuffer_ = 0;  // the copied picture's texture, blitted from where it can be
  bool cpu_known_ = false;      // false: made whole at the next draw
  bool repeat_failed_ = false;  // its shaders did not link: the one pass always
  gl_facts facts_;
};

}  // namespace host
