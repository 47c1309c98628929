// SPDX-License-Identifier: MIT
#pragma once
#include <SDL_opengl.h>

#include <cstdint>
#include <string>

#include "picture/fit.h"

namespace host {

// The window's picture drawn by OpenGL in one textured pass (sharp_shader.h): only the 320 x 200
// frame is uploaded, and the GPU's work a frame is one quad the size of the picture and the clear
// of the bars. Runs in the window's OpenGL context, which is current around every call.
class sharp_gl {
 public:
  // Loads the functions of the context current now; false with the reason.
  bool load(std::string& why);
  // Compiles the shaders and makes the texture (after load); false with the reason.
  bool start(std::string& why);
  void stop();

  // The frame (0xFFRRGGBB) drawn into an output of `out_w` x `out_h` pixels, the picture at
  // `picture` (from the top left); the caller swaps.
  void draw(const uint32_t* frame, const box& picture, int out_w, int out_h);

  // GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)".
  std::string renderer() const;

 private:
  bool compile(GLenum kind, const char* body, GLuint& shader, std::string& why);

  GLuint program_ = 0, texture_ = 0, corners_ = 0;
  GLint place_ = -1, inverse_factor_ = -1;
  box laid_out_{0, 0, 0, 0};
  int out_h_ = 0;
};

}  // namespace host
