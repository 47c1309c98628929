// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "adapter/retrace.h"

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

struct path_choice {
  window_path path;
  std::string why;  // for the stats line: "OpenGL is llvmpipe: CPU path"
};

path_choice choose_window_path(const renderer_facts& facts);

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
