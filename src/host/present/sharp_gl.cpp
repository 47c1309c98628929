// SPDX-License-Identifier: MIT
#include "present/sharp_gl.h"

#include <SDL.h>

#include "host/vga.h"
#include "present/sharp_shader.h"

namespace host {

// OpenGL 2.0's functions, as the context's driver gives them.
#define SHARP_GL_FUNCTIONS(X)                                    \
  X(decltype(&::glBindTexture), glBindTexture)                   \
  X(decltype(&::glClear), glClear)                               \
  X(decltype(&::glClearColor), glClearColor)                     \
  X(decltype(&::glDeleteTextures), glDeleteTextures)             \
  X(decltype(&::glDrawArrays), glDrawArrays)                     \
  X(decltype(&::glGenTextures), glGenTextures)                   \
  X(decltype(&::glGetString), glGetString)                       \
  X(decltype(&::glPixelStorei), glPixelStorei)                   \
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
  X(PFNGLUNIFORM4FVPROC, glUniform4fv)                           \
  X(PFNGLUSEPROGRAMPROC, glUseProgram)                           \
  X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)

namespace {

// The list macro is expanded twice, here into one null pointer per function and again in
// load_functions(), so a new entry in the list is both declared and loaded.
struct gl_functions {
#define SHARP_GL_MEMBER(type, name) type name = nullptr;
  SHARP_GL_FUNCTIONS(SHARP_GL_MEMBER)
#undef SHARP_GL_MEMBER
};

// One window, one context: the functions of the context current at the last start.
gl_functions gl;

// Stops at the first name the driver does not give, with `why` naming it; pointers stored before
// that stay set, so a false result can leave `gl` partly filled.
bool load_functions(std::string& why) {
#define SHARP_GL_LOAD(type, name)                                 \
  gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress(#name)); \
  if (!gl.name) {                                                 \
    why = "OpenGL has no " #name;                                 \
    return false;                                                 \
  }
  SHARP_GL_FUNCTIONS(SHARP_GL_LOAD)
#undef SHARP_GL_LOAD
  return true;
}

// GLSL wants #version ahead of any other code, so compile() passes this as the first of its two
// strings.
constexpr const char* shader_prelude = "#version 120\n";
constexpr GLuint corner_attribute = 0;
// Pairs of x and y in clip space: bottom left, bottom right, top left, top right. The strip's two
// triangles share the middle two corners.
constexpr GLfloat quad[] = {-1, -1, 1, -1, -1, 1, 1, 1};  // a triangle strip over the viewport

}  // namespace

// `shader` is set even when compilation fails, so the caller has to delete it in both cases. The
// driver's log is cut to fit 512 bytes.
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

// Has to succeed before start(), which calls through these pointers without checking them.
bool sharp_gl::load(std::string& why) { return load_functions(why); }

bool sharp_gl::start(std::string& why) {
  // Starting again first deletes what an earlier start made. With nothing made yet, this calls no
  // GL function.
  stop();
  GLuint vertex = 0, fragment = 0;
  // If the vertex shader fails, the fragment shader is not tried: its name stays 0 and `why` keeps
  // the first error.
  bool compiled = compile(GL_VERTEX_SHADER, sharp_vertex_shader, vertex, why) &&
                  compile(GL_FRAGMENT_SHADER, sharp_fragment_shader, fragment, why);
  GLint linked = GL_FALSE;
  if (compiled) {
    program_ = gl.glCreateProgram();
    gl.glAttachShader(program_, vertex);
    gl.glAttachShader(program_, fragment);
    // An attribute binding takes effect only at the next link, so this has to precede
    // glLinkProgram.
    gl.glBindAttribLocation(program_, corner_attribute, "corner");
    gl.glLinkProgram(program_);
    gl.glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) {
      char log[512] = "";
      gl.glGetProgramInfoLog(program_, sizeof log, nullptr, log);
      why = std::string("the picture's shaders do not link: ") + log;
    }
  }
  // A shader still attached to a program is only marked here, and goes when the program is
  // deleted.
  if (vertex) gl.glDeleteShader(vertex);
  if (fragment) gl.glDeleteShader(fragment);
  // Reached with `linked` false after a compile failure too; stop() then deletes the program only
  // if one was created.
  if (!linked) {
    stop();
    return false;
  }
  gl.glUseProgram(program_);
  // Uniforms are set on the program in use, hence after glUseProgram. The 0 is the texture unit,
  // the one active by default, where the texture below is bound.
  gl.glUniform1i(gl.glGetUniformLocation(program_, "frame"), 0);
  place_ = gl.glGetUniformLocation(program_, "place");
  inverse_factor_ = gl.glGetUniformLocation(program_, "inverse_factor");

  gl.glGenTextures(1, &texture_);
  gl.glBindTexture(GL_TEXTURE_2D, texture_);
  // The default minifying filter expects mipmaps; without them the texture would be incomplete and
  // not sample properly.
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Only reserves the storage; draw() fills it each frame.
  gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, screen_width, screen_height, 0, GL_RGBA,
                  GL_UNSIGNED_BYTE, nullptr);

  gl.glGenBuffers(1, &corners_);
  gl.glBindBuffer(GL_ARRAY_BUFFER, corners_);
  gl.glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  // Takes its data from the buffer bound just above: the null pointer is offset 0 in it, and
  // stride 0 means the pairs are packed tightly.
  gl.glVertexAttribPointer(corner_attribute, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl.glEnableVertexAttribArray(corner_attribute);
  gl.glClearColor(0, 0, 0, 1);
  // Matches no picture with a size, so the first draw() sets the new program's uniforms.
  laid_out_ = {0, 0, 0, 0};
  return true;
}

void sharp_gl::stop() {
  if (corners_) gl.glDeleteBuffers(1, &corners_);
  if (texture_) gl.glDeleteTextures(1, &texture_);
  if (program_) gl.glDeleteProgram(program_);
  // Zeroed names make a second stop() harmless and turn draw() into a no-op until the next start.
  corners_ = texture_ = program_ = 0;
}

std::string sharp_gl::renderer() const {
  // Gives an empty string before the functions are loaded or when the driver returns null.
  const GLubyte* name = gl.glGetString ? gl.glGetString(GL_RENDERER) : nullptr;
  return name ? reinterpret_cast<const char*>(name) : "";
}

// Relies on the program, texture and buffer that start() left bound, and binds none of them again.
// `frame` has to hold screen_width x screen_height pixels.
void sharp_gl::draw(const uint32_t* frame, const box& picture, int out_w, int out_h) {
  if (!program_) return;
  // Uniforms keep their values between frames, so they are sent only on a change. out_w is not
  // compared because sharp_place() does not use it.
  if (picture.x != laid_out_.x || picture.y != laid_out_.y || picture.w != laid_out_.w ||
      picture.h != laid_out_.h || out_h != out_h_) {
    laid_out_ = picture;
    out_h_ = out_h;
    sharp_uniforms u = sharp_place(picture.x, picture.y, picture.w, picture.h, out_h);
    gl.glUniform4fv(place_, 1, u.place);
    gl.glUniform2fv(inverse_factor_, 1, u.inverse_factor);
  }
  // The bytes of 0xFFRRGGBB are B, G, R, A: the shader takes them the other way round.
  gl.glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, screen_width, screen_height, GL_RGBA, GL_UNSIGNED_BYTE,
                     frame);
  gl.glViewport(0, 0, out_w, out_h);
  // Blackens the entire output, so the bars around the picture keep nothing from earlier frames.
  gl.glClear(GL_COLOR_BUFFER_BIT);
  // GL counts y from the bottom, the box from the top: with out_h 1000, y 100 and height 600, the
  // viewport starts at 300.
  gl.glViewport(picture.x, out_h - picture.y - picture.h, picture.w, picture.h);
  gl.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace host
