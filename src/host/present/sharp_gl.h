// SPDX-License-Identifier: MIT
#pragma once
#include <SDL_opengl.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/vga.h"
#include "picture/fit.h"
#include "picture/sharp_scale.h"
#include "present/sharp_shader.h"

namespace host {

// The window's picture drawn by OpenGL in one textured pass (sharp_shader.h, or crt_shader.h for
// the CRT look): only the 320 x 200 frame is uploaded, and the GPU's work a frame is one quad the
// size of the picture and the clear of the bars. A sharp picture whose columns are whole blocks
// is drawn as its rows, 320 columns wide, made by the CPU scaler where the frame changed and
// stretched across by a plain fetch. Runs in the window's OpenGL context, which is current around
// every call.
class sharp_gl {
 public:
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

  // Whether a picture `width` pixels wide is drawn as rows made by the CPU, stretched across.
  static bool stretches_rows(int width, bool crt) { return !crt && width % screen_width == 0; }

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
  bool draw_columns(const uint32_t* frame, const std::vector<pixel_area>& changed, int height);

  look_program looks_[2];  // sharp, crt
  GLuint texture_ = 0, rows_ = 0, corners_ = 0;
  int rows_height_ = 0;  // the picture height the rows' table is for
  // Where the picture's columns are whole blocks: its rows made 320 columns wide by the CPU (a
  // software rasteriser's shader costs more than the bare loop's plain copy by far, and a GPU
  // takes the upload in its stride), in `columns_`, stretched by `repeat_`.
  look_program repeat_;
  sharp_scaler column_scaler_;
  std::vector<uint32_t> column_pixels_;
  GLuint columns_ = 0;
  bool columns_known_ = false;  // false: made whole at the next draw
  bool repeat_failed_ = false;  // its shaders did not link: the one pass always
};

}  // namespace host
