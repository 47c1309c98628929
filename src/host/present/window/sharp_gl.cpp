// SPDX-License-Identifier: MIT
#include "present/window/sharp_gl.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "host/vga.h"
#include "present/composed_frame.h"
#include "present/window/crt_shader.h"
#include "present/window/sharp_shader.h"

namespace host {

// OpenGL 2.0's functions, as the context's driver gives them.
#define SHARP_GL_FUNCTIONS(X)                                    \
  X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                     \
  X(decltype(&::glBindTexture), glBindTexture)                   \
  X(decltype(&::glClear), glClear)                               \
  X(decltype(&::glClearColor), glClearColor)                     \
  X(decltype(&::glDeleteTextures), glDeleteTextures)             \
  X(decltype(&::glDisable), glDisable)                           \
  X(decltype(&::glDrawArrays), glDrawArrays)                     \
  X(decltype(&::glEnable), glEnable)                             \
  X(decltype(&::glGenTextures), glGenTextures)                   \
  X(decltype(&::glGetString), glGetString)                       \
  X(decltype(&::glPixelStorei), glPixelStorei)                   \
  X(decltype(&::glScissor), glScissor)                           \
  X(decltype(&::glTexImage2D), glTexImage2D)                     \
  X(decltype(&::glTexParameteri), glTexParameteri)               \
  X(decltype(&::glTexSubImage2D), glTexSubImage2D)               \
  X(decltype(&::glViewport), glViewport)                         \
  X(PFNGLATTACHSHADERPROC, glAttachShader)                       \
  X(PFNGLBINDATTRIBLOCATIONPROC, glBindAttribLocation)           \
  X(PFNGLBINDBUFFERPROC, glBindBuffer)                           \
  X(PFNGLBUFFERDATAPROC, glBufferData)                           \
  X(PFNGLCOMPILESHADERPROC, glCompileShader)                     \
  X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                     \
  X(PFNGLCREATESHADERPROC, glCreateShader)                       \
  X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                     \
  X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                     \
  X(PFNGLDELETESHADERPROC, glDeleteShader)                       \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray) \
  X(PFNGLGENBUFFERSPROC, glGenBuffers)                           \
  X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)             \
  X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                       \
  X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)               \
  X(PFNGLGETSHADERIVPROC, glGetShaderiv)                         \
  X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)           \
  X(PFNGLLINKPROGRAMPROC, glLinkProgram)                         \
  X(PFNGLSHADERSOURCEPROC, glShaderSource)                       \
  X(PFNGLUNIFORM1IPROC, glUniform1i)                             \
  X(PFNGLUNIFORM2FVPROC, glUniform2fv)                           \
  X(PFNGLUNIFORM3FVPROC, glUniform3fv)                           \
  X(PFNGLUNIFORM4FVPROC, glUniform4fv)                           \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                           \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

namespace {

// OpenGL 3.0's framebuffer objects, where the driver has them: the CPU's picture copied by a blit.
#define SHARP_GL_BLIT_FUNCTIONS(X)                             \
  X(PFNGLBINDFRAMEBUFFERPROC, glBindFramebuffer)               \
  X(PFNGLBLITFRAMEBUFFERPROC, glBlitFramebuffer)               \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, glCheckFramebufferStatus) \
  X(PFNGLDELETEFRAMEBUFFERSPROC, glDeleteFramebuffers)         \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, glFramebufferTexture2D)     \
  X(PFNGLGENFRAMEBUFFERSPROC, glGenFramebuffers)

struct gl_functions {
#define SHARP_GL_MEMBER(type, name) type name = nullptr;
  SHARP_GL_FUNCTIONS(SHARP_GL_MEMBER)
  SHARP_GL_BLIT_FUNCTIONS(SHARP_GL_MEMBER)
#undef SHARP_GL_MEMBER
};

// One window, one context: the functions of the context current at the last start.
gl_functions gl;

bool load_functions(std::string& why) {
#define SHARP_GL_LOAD(type, name)                                 \
  gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
  if (!gl.name) {                                                 \
    why = "OpenGL has no " #name;                                 \
    return false;                                                 \
  }
  SHARP_GL_FUNCTIONS(SHARP_GL_LOAD)
#undef SHARP_GL_LOAD
#define SHARP_GL_LOAD_IF_THERE(type, name) \
  gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name));
  SHARP_GL_BLIT_FUNCTIONS(SHARP_GL_LOAD_IF_THERE)
#undef SHARP_GL_LOAD_IF_THERE
  return true;
}

bool blits() {
#define SHARP_GL_THERE(type, name) gl.name&&
  return SHARP_GL_BLIT_FUNCTIONS(SHARP_GL_THERE) true;
#undef SHARP_GL_THERE
}

constexpr const char* shader_prelude = "#version 120\n";
constexpr GLuint corner_attribute = 0;
constexpr GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a triangle strip over the viewport
constexpr GLint cpu_unit = 2;  // the rows or picture made by the CPU; 0 the frame, 1 the CRT's

}  // namespace

bool sharp_gl::compile(GLenum kind, const char* body, GLuint& shader, std::string& why) {
  shader = gl.glCreateShader(kind);
  const char* parts[] = {shader_prelude, body};
  gl.glShaderSource(shader, 2, parts, nullptr);
  gl.glCompileShader(shader);
  GLint done = GL_FALSE;
  gl.glGetShaderiv(shader, GL_COMPILE_STATUS, &done);
  if (done) return true;
  char log[512] = "";
  gl.glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  why = std::string("the picture's shader does not compile: ") + log;
  return false;
}

bool sharp_gl::load(std::string& why) {
  if (!load_functions(why)) return false;
  facts_.software = software_rasteriser(renderer()) != nullptr;
  facts_.blits = blits();
  return true;
}

bool sharp_gl::link(look_program& program, const char* fragment_text, std::string& why,
                    const char* vertex_text) {
  GLuint vertex = 0, fragment = 0;
  bool compiled = compile(GL_VERTEX_SHADER, vertex_text, vertex, why) &&
                  compile(GL_FRAGMENT_SHADER, fragment_text, fragment, why);
  GLint linked = GL_FALSE;
  if (compiled) {
    program.id = gl.glCreateProgram();
    gl.glAttachShader(program.id, vertex);
    gl.glAttachShader(program.id, fragment);
    gl.glBindAttribLocation(program.id, corner_attribute, "corner");
    gl.glLinkProgram(program.id);
    gl.glGetProgramiv(program.id, GL_LINK_STATUS, &linked);
    if (!linked) {
      char log[512] = "";
      gl.glGetProgramInfoLog(program.id, sizeof log, nullptr, log);
      why = std::string("the picture's shaders do not link: ") + log;
    }
  }
  if (vertex) gl.glDeleteShader(vertex);
  if (fragment) gl.glDeleteShader(fragment);
  if (!linked) {
    if (program.id) gl.glDeleteProgram(program.id);
    program = {};
    return false;
  }
  gl.glUseProgram(program.id);
  gl.glUniform1i(gl.glGetUniformLocation(program.id, "frame"), 0);
  gl.glUniform1i(gl.glGetUniformLocation(program.id, "rows"), 1);
  program.place = gl.glGetUniformLocation(program.id, "place");
  program.inverse_factor = gl.glGetUniformLocation(program.id, "inverse_factor");
  program.picture = gl.glGetUniformLocation(program.id, "picture");
  program.laid_out = {0, 0, 0, 0};
  return true;
}

namespace {

GLuint make_texture(GLenum unit, GLint filter) {
  GLuint texture = 0;
  gl.glActiveTexture(unit);
  gl.glGenTextures(1, &texture);
  gl.glBindTexture(GL_TEXTURE_2D, texture);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return texture;
}

}  // namespace

bool sharp_gl::start(bool crt, std::string& why) {
  stop();
  if (!link(looks_[crt], crt ? crt_fragment_shader() : sharp_fragment_shader, why)) return false;
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  rows_ = make_texture(GL_TEXTURE1, GL_NEAREST);
  rows_height_ = 0;
  texture_ = make_texture(GL_TEXTURE0, GL_LINEAR);  // unit 0 stays the active one
  gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, screen_width, screen_height, 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, nullptr);

  gl.glGenBuffers(1, &corners_);
  gl.glBindBuffer(GL_ARRAY_BUFFER, corners_);
  gl.glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  gl.glVertexAttribPointer(corner_attribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl.glEnableVertexAttribArray(corner_attribute);
  gl.glClearColor(0, 0, 0, 1);
  return true;
}

void sharp_gl::stop() {
  if (corners_) gl.glDeleteBuffers(1, &corners_);
  if (cpu_framebuffer_) gl.glDeleteFramebuffers(1, &cpu_framebuffer_);
  cpu_framebuffer_ = 0;
  if (cpu_texture_) gl.glDeleteTextures(1, &cpu_texture_);
  if (repeat_.id) gl.glDeleteProgram(repeat_.id);
  repeat_ = {};
  repeat_failed_ = false;
  cpu_texture_ = 0;
  cpu_known_ = false;
  cpu_scaler_.resize(0, 0, picture_look::sharp);
  if (texture_) gl.glDeleteTextures(1, &texture_);
  if (rows_) gl.glDeleteTextures(1, &rows_);
  for (look_program& p : looks_) {
    if (p.id) gl.glDeleteProgram(p.id);
    p = {};
  }
  corners_ = texture_ = rows_ = 0;
}

std::string sharp_gl::renderer() const {
  const GLubyte* name = gl.glGetString ? gl.glGetString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

void sharp_gl::lay_out(look_program& program, const box& picture, int out_h, bool crt) {
  program.laid_out = picture;
  program.out_h = out_h;
  crt_uniforms u = crt_place(picture.x, picture.y, picture.w, picture.h, out_h);
  gl.glUniform4fv(program.place, 1, u.sharp.place);
  gl.glUniform2fv(program.inverse_factor, 1, u.sharp.inverse_factor);
  if (!crt) return;
  gl.glUniform3fv(program.picture, 1, u.picture);
  if (rows_height_ == picture.h) return;
  rows_height_ = picture.h;
  std::vector<uint8_t> table = crt_table(picture.h);
  gl.glActiveTexture(GL_TEXTURE1);
  gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, crt_table_width, crt_table_height(picture.h), 0,
                  GL_RGBA, GL_UNSIGNED_BYTE, table.data());
  gl.glActiveTexture(GL_TEXTURE0);
}

// The rows or the picture scaled where the frame changed, the texture brought up to date, the
// repeat program in use; false if that program cannot be had.
bool sharp_gl::draw_on_cpu(const uint32_t* frame, const std::vector<pixel_area>& changed,
                           const box& picture, bool crt, gl_way taken) {
  if (repeat_failed_) return false;
  if (!repeat_.id) {
    std::string why;
    repeat_failed_ = !link(repeat_, repeat_fragment_shader, why, repeat_vertex_shader);
    if (repeat_failed_) return false;
    gl.glUniform1i(gl.glGetUniformLocation(repeat_.id, "frame"), cpu_unit);
    cpu_texture_ = make_texture(GL_TEXTURE0 + cpu_unit, GL_NEAREST);
    gl.glActiveTexture(GL_TEXTURE0);
  }
  gl.glUseProgram(repeat_.id);
  gl.glActiveTexture(GL_TEXTURE0 + cpu_unit);
  int width = taken == gl_way::rows_stretched ? screen_width : picture.w;
  if (cpu_scaler_.width() != width || cpu_scaler_.height() != picture.h ||
      cpu_scaler_.crt() != crt) {
    cpu_scaler_.resize(width, picture.h, crt ? picture_look::crt : picture_look::sharp);
    cpu_pixels_.assign(size_t(width) * size_t(picture.h), 0);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, picture.h, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                    nullptr);
    cpu_known_ = false;
    if (taken == gl_way::picture_copied) attach_framebuffer();
  }
  int top = picture.h, bottom = 0;
  gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, width);  // the uploads' rows are cpu_pixels_'s
  for (const pixel_area& source : cpu_known_ ? changed : composed_frame::whole()) {
    pixel_area out = cpu_scaler_.covering(source);
    if (out.empty()) continue;
    cpu_scaler_.scale(frame, out, cpu_pixels_.data(), width);
    top = std::min(top, out.y);
    bottom = std::max(bottom, out.y + out.h);
    if (width != screen_width) upload(out);
  }
  cpu_known_ = true;
  // Rows 320 wide go up from the first changed to the last in one upload; a whole picture's
  // changes (a star, a glyph) are small in its width, each its own.
  if (width == screen_width && bottom > top) upload({0, top, width, bottom - top});
  gl.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  gl.glActiveTexture(GL_TEXTURE0);
  return true;
}

// The copied picture's texture as a framebuffer to blit from; none where the driver cannot.
void sharp_gl::attach_framebuffer() {
  if (!facts_.blits) return;
  if (!cpu_framebuffer_) gl.glGenFramebuffers(1, &cpu_framebuffer_);
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, cpu_framebuffer_);
  gl.glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cpu_texture_,
                            0);
  if (gl.glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    gl.glDeleteFramebuffers(1, &cpu_framebuffer_);
    cpu_framebuffer_ = 0;
  }
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
}

// The copied picture into the window's picture box. The texture's first row is the picture's
// top and the window's rows count from the bottom: the blit turns it over, which in the window's
// memory (top row first) is a straight copy, a software rasteriser's memcpy.
bool sharp_gl::blit_picture(const box& picture, int out_h) {
  if (!cpu_framebuffer_) return false;
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, cpu_framebuffer_);
  int top = out_h - picture.y;
  gl.glBlitFramebuffer(0, 0, picture.w, picture.h, picture.x, top, picture.x + picture.w,
                       top - picture.h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return true;
}

// An area of cpu_pixels_ into the texture bound (its rows from the top, as the repeat shader
// reads them), with the unpack row length set to its width.
void sharp_gl::upload(pixel_area area) {
  size_t at = size_t(area.y) * size_t(cpu_scaler_.width()) + size_t(area.x);
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, area.x, area.y, area.w, area.h, GL_BGRA, GL_UNSIGNED_BYTE,
                     cpu_pixels_.data() + at);
}

// Black outside the picture, which the draw or the blit covers whole. A software rasteriser
// clears by filling memory, so only the bars are cleared there; a GPU clears the whole window
// at no cost, and a GPU that draws in tiles then need not load what the window held.
void sharp_gl::clear_bars(const box& picture, int out_w, int out_h) {
  gl.glViewport(0, 0, out_w, out_h);
  if (!facts_.software) {
    gl.glClear(GL_COLOR_BUFFER_BIT);
    return;
  }
  int bottom = out_h - picture.y - picture.h;  // the picture's lowest window row
  const box bars[] = {{0, 0, out_w, bottom},
                      {0, out_h - picture.y, out_w, picture.y},
                      {0, bottom, picture.x, picture.h},
                      {picture.x + picture.w, bottom, out_w - picture.x - picture.w, picture.h}};
  gl.glEnable(GL_SCISSOR_TEST);
  for (const box& bar : bars) {
    if (bar.w <= 0 || bar.h <= 0) continue;
    gl.glScissor(bar.x, bar.y, bar.w, bar.h);
    gl.glClear(GL_COLOR_BUFFER_BIT);
  }
  gl.glDisable(GL_SCISSOR_TEST);
}

void sharp_gl::draw(const uint32_t* frame, const std::vector<pixel_area>& changed,
                    const box& picture, int out_w, int out_h, bool crt) {
  gl_way taken = way_for(picture.w, crt);
  if (taken == gl_way::shader || !draw_on_cpu(frame, changed, picture, crt, taken)) {
    taken = gl_way::shader;
    cpu_known_ = false;  // the frames drawn meanwhile are not in it
    look_program& program = looks_[crt];
    if (!program.id) {
      std::string why;
      if (!texture_ || !link(program, crt ? crt_fragment_shader() : sharp_fragment_shader, why))
        return;
    }
    gl.glUseProgram(program.id);
    const box& l = program.laid_out;
    if (picture.x != l.x || picture.y != l.y || picture.w != l.w || picture.h != l.h ||
        out_h != program.out_h || (crt && rows_height_ != picture.h))
      lay_out(program, picture, out_h, crt);
    // The bytes of 0xFFRRGGBB are B, G, R, A: the shaders take them the other way round.
    gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA,
                       GL_UNSIGNED_BYTE, frame);
  }
  clear_bars(picture, out_w, out_h);
  if (taken == gl_way::picture_copied && blit_picture(picture, out_h)) return;
  gl.glViewport(picture.x, out_h - picture.y - picture.h, picture.w, picture.h);
  gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace host
