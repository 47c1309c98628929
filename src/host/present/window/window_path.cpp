// SPDX-License-Identifier: MIT
#include "present/window/window_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "host/vga.h"

namespace host {
namespace {

// Decides how the window is drawn from plain facts, then checks the decision by measured cost. The
// user's hints are weighed first, then the GPU device, the renderer and its OpenGL name, compared
// in lower case. On the OpenGL path a second choice picks the way for the picture's width and
// look. The trial averages frame costs and tells its caller when to change paths.
std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The OpenGL implementations that are the CPU's own rasterisers.
constexpr const char* software_rasterisers[] = {"llvmpipe", "softpipe", "swrast", "swiftshader"};

bool off(const std::string& hint) { return hint == "0" || lower(hint) == "false"; }

}  // namespace

bool gl_worth_asking(const renderer_facts& f) {
  if (lower(f.render_driver_hint) == "software") return false;
  if (f.render_driver_hint.empty() && off(f.framebuffer_hint)) return false;
  return !f.render_driver_hint.empty() || f.gpu_device;
}

path_choice choose_window_path(const renderer_facts& f) {
  if (!f.render_driver_hint.empty()) {
    if (lower(f.render_driver_hint) == "software")
      return {window_path::cpu, "SDL_RENDER_DRIVER=software: CPU path"};
    // A named driver that gave no renderer falls through, and ends on the CPU path at one of the
    // two checks for a device or renderer.
    if (f.renderer)
      return {window_path::gpu, "SDL_RENDER_DRIVER=" + f.render_driver_hint + ": GPU path"};
  }
  if (!f.framebuffer_hint.empty() && f.render_driver_hint.empty()) {
    if (off(f.framebuffer_hint))
      return {window_path::cpu,
              "SDL_FRAMEBUFFER_ACCELERATION=" + f.framebuffer_hint + ": CPU path"};
    if (f.renderer)
      return {window_path::gpu,
              "SDL_FRAMEBUFFER_ACCELERATION=" + f.framebuffer_hint + ": GPU path"};
  }
  if (!f.gpu_device) return {window_path::cpu, "no GPU device: CPU path"};
  if (!f.renderer || f.software_flag || lower(f.name) == "software")
    return {window_path::cpu, "no accelerated renderer: CPU path"};
  if (const char* rasteriser = software_rasteriser(f.gl_renderer))
    return {window_path::cpu, std::string("OpenGL is ") + rasteriser + ": CPU path"};
  return {window_path::gpu,
          f.name + (f.gl_renderer.empty() ? "" : " on " + f.gl_renderer) + ": GPU path"};
}

const char* software_rasteriser(const std::string& gl_renderer) {
  std::string gl = lower(gl_renderer);
  for (const char* rasteriser : software_rasterisers)
    if (gl.find(rasteriser) != std::string::npos) return rasteriser;
  return nullptr;
}

gl_way choose_gl_way(int width, bool crt, const gl_facts& gl) {
  // At 960 wide each column is 3 pixels; 1000 leaves a remainder of 40, so its blocks would be
  // uneven.
  bool whole_columns = !crt && width % screen_width == 0;
  if (gl.shader_only) return whole_columns ? gl_way::rows_stretched : gl_way::shader;
  // A software rasteriser's blit of the whole picture costs less than its plainest draw.
  if (gl.software && (gl.blits || !whole_columns)) return gl_way::picture_copied;
  return whole_columns ? gl_way::rows_stretched : gl_way::shader;
}

bool gpu_device_present() {
#ifdef __linux__
  std::error_code e;
  // The directory test must come first: on a missing path is_empty fails and returns false, which
  // the negation would turn into a device.
  bool dri =
      std::filesystem::is_directory("/dev/dri", e) && !std::filesystem::is_empty("/dev/dri", e);
  return dri || std::filesystem::exists("/dev/nvidia0", e);
#else
  return true;
#endif
}

bool path_trial::presented(int64_t ns) {
  if (settled()) return false;
  total_ += ns;
  if (++frames_ < frames_watched) return false;
  int64_t mean = total_ / frames_;
  // Cleared so that the second path's mean holds none of the first's frames.
  frames_ = 0;
  total_ = 0;
  if (stage_ == stage::first) {
    first_ = mean;
    if (mean <= dear_ns) {
      stage_ = stage::settled;
      return false;
    }
    stage_ = stage::second;
    return true;  // try the other
  }
  second_ = mean;
  stage_ = stage::settled;
  // On a tie the second path stays, which saves another change.
  return second_ > first_;  // the first was cheaper: back to it
}

}  // namespace host
