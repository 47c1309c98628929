// SPDX-License-Identifier: MIT
#pragma once
#include <SDL_opengl.h>

#include <cstdint>
#include <string>

#include "picture/fit.h"

namespace host {

// The window's picture drawn by OpenGL in one textured pass (sharp_shader.h, or crt_shader.h for
// the CRT look): only the 320 x 200 frame is uploaded, and the GPU's work a frame is one quad the
// size of the picture and the clear of the bars. Runs in the window's OpenGL context, which is
// current around every call.
class sharp_gl {
 public:
  // Loads the functions of the context current now; false with the reason.
  bool load(std::string& why);
  // Compiles the shaders of a look and makes the textures (after load); false with the reason.
  // The other look's shaders are compiled when a picture first takes it.
  bool start(bool crt, std::string& why);
  void stop();

  // The frame (0xFFRRGGBB) drawn into an output of `out_w` x `out_h` pixels, the picture at
  // `picture` (from the top left) with the CRT look or sharp; the caller swaps.
  void draw(const uint32_t* frame, const box& picture, int out_w, int out_h, bool crt);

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
  bool link(look_program& program, const char* fragment, std::string& why);
  void lay_out(look_program& program, const box& picture, int out_h, bool crt);

  look_program looks_[2];  // sharp, crt
  GLuint texture_ = 0, rows_ = 0, corners_ = 0;
  int rows_height_ = 0;  // the picture height the rows' table is for
};

}  // namespace host
