// SPDX-License-Identifier: MIT
#include "present/window/window_path.h"

#include <gtest/gtest.h>

using namespace host;

// The renderer SDL made and what OpenGL says it is, against what the user named: the path and the
// words of the stats line.
TEST(window_path, a_software_rasteriser_takes_the_cpu_path_unless_the_user_names_one) {
  struct path_case {
    const char* name;
    renderer_facts facts;
    window_path path;
    const char* why;
  };
  // What SDL made and what the user set (GCC 12 warns falsely on a short literal assigned to a
  // std::string member, so the facts are built whole).
  auto gl = [](const char* renderer, const char* driver = "", const char* framebuffer = "",
               const char* name = "opengl", bool software = false) {
    return renderer_facts{driver, framebuffer, true, name, software, renderer};
  };
  const renderer_facts named_opengl = gl("llvmpipe (LLVM 15.0.6, 256 bits)", "opengl");
  const renderer_facts named_software = gl("AMD Radeon RX 6600", "software");
  const renderer_facts framebuffer_off = gl("Mesa Intel(R) UHD Graphics 620", "", "0");
  const renderer_facts framebuffer_on = gl("llvmpipe (LLVM 15.0.6, 256 bits)", "", "opengl");
  const renderer_facts software_flag = gl("", "", "", "opengl", true);
  const renderer_facts gles = gl("Mali-G78", "", "", "opengles2");
  renderer_facts no_device;
  no_device.gpu_device = false;
  renderer_facts named_without_device = named_opengl;
  named_without_device.gpu_device = false;
  const path_case cases[] = {
      {"llvmpipe", gl("llvmpipe (LLVM 15.0.6, 256 bits)"), window_path::cpu,
       "OpenGL is llvmpipe: CPU path"},
      {"softpipe", gl("softpipe"), window_path::cpu, "OpenGL is softpipe: CPU path"},
      {"swrast", gl("Software Rasterizer (swrast)"), window_path::cpu,
       "OpenGL is swrast: CPU path"},
      {"SwiftShader", gl("Google SwiftShader"), window_path::cpu,
       "OpenGL is swiftshader: CPU path"},
      {"a GPU", gl("NVIDIA GeForce GTX 1060/PCIe/SSE2"), window_path::gpu,
       "opengl on NVIDIA GeForce GTX 1060/PCIe/SSE2: GPU path"},
      {"a GLES GPU", gles, window_path::gpu, "opengles2 on Mali-G78: GPU path"},
      {"no renderer", renderer_facts{}, window_path::cpu, "no accelerated renderer: CPU path"},
      {"a renderer that says software", software_flag, window_path::cpu,
       "no accelerated renderer: CPU path"},
      {"SDL_RENDER_DRIVER=opengl on llvmpipe", named_opengl, window_path::gpu,
       "SDL_RENDER_DRIVER=opengl: GPU path"},
      {"SDL_RENDER_DRIVER=software on a GPU", named_software, window_path::cpu,
       "SDL_RENDER_DRIVER=software: CPU path"},
      {"SDL_FRAMEBUFFER_ACCELERATION=0 on a GPU", framebuffer_off, window_path::cpu,
       "SDL_FRAMEBUFFER_ACCELERATION=0: CPU path"},
      {"SDL_FRAMEBUFFER_ACCELERATION=opengl on llvmpipe", framebuffer_on, window_path::gpu,
       "SDL_FRAMEBUFFER_ACCELERATION=opengl: GPU path"},
      {"no GPU device", no_device, window_path::cpu, "no GPU device: CPU path"},
      {"SDL_RENDER_DRIVER=opengl without a GPU device", named_without_device, window_path::gpu,
       "SDL_RENDER_DRIVER=opengl: GPU path"},
  };
  for (const path_case& c : cases) {
    path_choice got = choose_window_path(c.facts);
    EXPECT_EQ(got.path, c.path) << c.name;
    EXPECT_EQ(got.why, c.why) << c.name;
  }
}

// A presenter made slow on purpose: its first second costs more than a quarter of a refresh, so
// the other path is tried for a second, and the cheaper of the two kept.
TEST(window_path, a_dear_first_second_tries_the_other_path_and_keeps_the_cheaper) {
  constexpr int64_t ms = 1'000'000;
  struct trial_case {
    const char* name;
    int64_t first_ns, second_ns;
    int changes;  // of path: 0 (cheap enough), 1 (the other kept) or 2 (back to the first)
  };
  const trial_case cases[] = {
      {"cheap from the start", 1 * ms, 0, 0},
      {"dear, the other cheaper", 8 * ms, 1 * ms, 1},
      {"dear, the other dearer still", 8 * ms, 12 * ms, 2},
      {"just a quarter of a refresh", path_trial::dear_ns, 0, 0},
  };
  for (const trial_case& c : cases) {
    path_trial trial(true);
    int changes = 0;
    for (int i = 0; i < path_trial::frames_watched; ++i) changes += trial.presented(c.first_ns);
    for (int i = 0; i < path_trial::frames_watched && !trial.settled(); ++i)
      changes += trial.presented(c.second_ns);
    EXPECT_TRUE(trial.settled()) << c.name;
    EXPECT_EQ(changes, c.changes) << c.name;
    for (int i = 0; i < 1000; ++i) changes += trial.presented(50 * ms);  // settled: no more
    EXPECT_EQ(changes, c.changes) << c.name;
  }
  path_trial named(false);  // the user named the path: it is kept, however dear
  for (int i = 0; i < 1000; ++i) EXPECT_FALSE(named.presented(50 * ms));
}

// Whether to make an OpenGL context at all, before any renderer: the user's hints, then the device.
TEST(window_path, an_opengl_context_is_made_only_where_it_can_be_the_gpu_path) {
  struct ask_case {
    const char* driver;
    const char* framebuffer;
    bool device;
    bool ask;
  };
  const ask_case cases[] = {
      {"", "", true, true},          {"", "", false, false},      {"software", "", true, false},
      {"SOFTWARE", "", true, false}, {"opengl", "", false, true}, {"", "0", true, false},
      {"", "false", true, false},    {"opengl", "0", true, true}, {"", "opengl", false, false},
      {"", "1", true, true},
  };
  for (const ask_case& c : cases) {
    renderer_facts f;
    f.render_driver_hint = c.driver;
    f.framebuffer_hint = c.framebuffer;
    f.gpu_device = c.device;
    EXPECT_EQ(gl_worth_asking(f), c.ask) << c.driver << " / " << c.framebuffer << " / " << c.device;
  }
}

// The GPU path's way for a picture: on a software rasteriser that blits, the CPU's picture
// copied; rows stretched wherever the sharp columns are whole blocks otherwise; the shader where
// neither, or where it was asked for and the rows cannot be stretched.
TEST(window_path, the_gpu_path_draws_by_the_cheapest_way_the_picture_allows) {
  struct way_case {
    int width;
    bool crt;
    gl_facts gl;
    gl_way way;
  };
  const gl_facts gpu{false, true, false}, software{true, true, false}, no_blit{true, false, false},
      shader_asked{true, true, true};
  const way_case cases[] = {
      {640, false, gpu, gl_way::rows_stretched},
      {1440, false, gpu, gl_way::shader},
      {1280, true, gpu, gl_way::shader},  // the CRT's stripes are the output's columns
      {640, false, software, gl_way::picture_copied},
      {1440, false, software, gl_way::picture_copied},
      {2880, true, software, gl_way::picture_copied},
      {1280, false, no_blit, gl_way::rows_stretched},
      {1440, false, no_blit, gl_way::picture_copied},
      {1280, false, shader_asked, gl_way::rows_stretched},
      {1440, false, shader_asked, gl_way::shader},
      {1280, true, shader_asked, gl_way::shader},
      {319, false, software, gl_way::picture_copied},
  };
  for (const way_case& c : cases)
    EXPECT_EQ(choose_gl_way(c.width, c.crt, c.gl), c.way)
        << c.width << (c.crt ? " crt" : " sharp") << (c.gl.software ? " software" : " gpu")
        << (c.gl.blits ? " blits" : "") << (c.gl.shader_only ? " shader only" : "");
}
