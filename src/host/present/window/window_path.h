// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "refresh/refresh.h"

// Which way the window's picture is drawn, as a pure choice over what SDL and OpenGL report, so
// that a table test covers it without a window. A software rasteriser behind OpenGL (llvmpipe,
// softpipe, swrast, SwiftShader: a machine without a GPU, a virtual machine, a remote desktop)
// is the CPU doing a GPU's work at several times the cost: there the CPU path, which draws only
// what changed straight into the window's surface, is the cheaper way to every refresh.
namespace host {

enum class window_path { gpu, cpu };

struct renderer_facts {
  std::string render_driver_hint;  // SDL_RENDER_DRIVER as the user set it, or ""
  std::string framebuffer_hint;    // SDL_FRAMEBUFFER_ACCELERATION as the user set it, or ""
  bool renderer = false;           // SDL made an accelerated renderer at all
  std::string name;                // its name ("opengl", "opengles2", ...)
  bool software_flag = false;      // it says SDL_RENDERER_SOFTWARE
  std::string gl_renderer;         // GL_RENDERER of its context, or "" (no OpenGL)
  bool gpu_device = true;          // the system has a GPU's device (/dev/dri, /dev/nvidia0)
};

// Whether the system has a GPU's device at all. Without one OpenGL can only be the CPU's own
// rasteriser, and the window does not make a context to ask it (that alone costs the first
// frames on a software rasteriser).
bool gpu_device_present();

// The software rasteriser an OpenGL GL_RENDERER names ("llvmpipe"), or nullptr (a GPU's).
const char* software_rasteriser(const std::string& gl_renderer);

struct path_choice {
  window_path path;
  std::string why;  // for the stats line: "OpenGL is llvmpipe: CPU path"
};

path_choice choose_window_path(const renderer_facts& facts);

// How the GPU path draws a picture.
enum class gl_way {
  // One textured pass (sharp_shader.h, or crt_shader.h for the CRT look): only the 320 x 200
  // frame is uploaded, and the GPU's work a frame is one quad the size of the picture.
  shader,
  // A sharp picture whose columns are whole blocks: its rows, 320 columns wide, made by the CPU
  // scaler where the frame changed and stretched across by a plain fetch.
  rows_stretched,
  // On a software rasteriser, where any draw costs more than the CPU scaler: the picture made by
  // the CPU where the frame changed, copied into the window as it is (by a blit: a memcpy there).
  picture_copied,
};

// What the GPU path's OpenGL is and can do, and what the user asked of it.
struct gl_facts {
  bool software = false;     // a software rasteriser (software_rasteriser below)
  bool blits = false;        // it has framebuffer objects and their blit (OpenGL 3.0)
  bool shader_only = false;  // INTRO_GL_SCALING=shader: the shader where rows are not stretched
};

// The way for a picture `width` pixels wide with the CRT look or sharp.
gl_way choose_gl_way(int width, bool crt, const gl_facts& gl);

// Whether an OpenGL context is worth making to ask (from the user's hints and the device alone,
// before there is a renderer): not where the user named the CPU path, and without a GPU device
// only where the user named a driver.
bool gl_worth_asking(const renderer_facts& facts);

// The first second on a path, watched: a path whose presenting costs more than a quarter of a
// refresh is tried against the other, and the cheaper one kept. Fed the cost of every frame.
class path_trial {
 public:
  static constexpr int frames_watched = 70;  // a second of refreshes
  static constexpr int64_t dear_ns =
      refresh_period_dots * ns_per_dot_num / ns_per_dot_den / 4;  // a quarter of a refresh

  // Whether the path may be changed at all (not when the user named it).
  explicit path_trial(bool free) : free_(free) {}

  // The cost of a frame on the path in use. Returns true when the other path is to be tried
  // (or, after it was, gone back to), from the next frame on.
  bool presented(int64_t ns);

  // Whether the trial is over (the path in use is the one kept).
  bool settled() const { return !free_ || stage_ == stage::settled; }
  int64_t first_cost_ns() const { return first_; }
  int64_t second_cost_ns() const { return second_; }

 private:
  enum class stage { first, second, settled };
  bool free_;
  stage stage_ = stage::first;
  int frames_ = 0;
  int64_t total_ = 0, first_ = 0, second_ = 0;
};

}  // namespace host
