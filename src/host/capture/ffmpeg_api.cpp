// SPDX-License-Identifier: MIT
#include "capture/ffmpeg_api.h"

#include <dlfcn.h>

namespace host {
namespace {

// Loads FFmpeg at run time and hands out a table of its functions, so the program can start
// without the libraries. load opens the three libraries, then find fills the table one entry at a
// time; load_ffmpeg gives out the table only once every entry is found, and otherwise returns null
// with the reason in why.
#define QUORVEL_STRING(x) #x
// The second macro is needed because # does not expand its operand: passing major through one more
// call turns the version macro into its number first, so a major of 60 gives "libavcodec.so.60".
#define QUORVEL_SONAME(lib, major) "lib" lib ".so." QUORVEL_STRING(major)

// The major versions come from the headers compiled against, so the loaded libraries match the
// declarations used here.
constexpr const char* avutil_soname = QUORVEL_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR);
constexpr const char* avcodec_soname = QUORVEL_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR);
constexpr const char* avformat_soname = QUORVEL_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR);

ffmpeg_api api;
bool loaded = false;

// F is deduced from the table's field, which gives the untyped address from dlsym the right
// function type.
template <typename F>
bool find(void* library, const char* name, F& out, std::string& why) {
  out = reinterpret_cast<F>(dlsym(library, name));
  if (!out) why = std::string("FFmpeg's libraries lack ") + name;
  return out != nullptr;
}

bool load(std::string& why) {
  void* util = dlopen(avutil_soname, RTLD_NOW | RTLD_LOCAL);
  // Each library is opened only if the one before it was, so a null format stands for a failure of
  // any of the three.
  void* codec = util ? dlopen(avcodec_soname, RTLD_NOW | RTLD_LOCAL) : nullptr;
  void* format = codec ? dlopen(avformat_soname, RTLD_NOW | RTLD_LOCAL) : nullptr;
  if (!format) {
    const char* e = dlerror();
    why = std::string("cannot load FFmpeg's libraries (") + (e ? e : "unknown") + ")";
    return false;
  }
// One name serves as both the symbol looked up and the field filled; the && chain stops at the
// first missing one, which why then names.
#define QUORVEL_FIND(library, name) find(library, #name, api.name, why)
  return QUORVEL_FIND(util, av_dict_free) && QUORVEL_FIND(util, av_dict_set) &&
         QUORVEL_FIND(util, av_free) && QUORVEL_FIND(util, av_freep) &&
         QUORVEL_FIND(util, av_frame_alloc) && QUORVEL_FIND(util, av_frame_free) &&
         QUORVEL_FIND(util, av_frame_get_buffer) && QUORVEL_FIND(util, av_frame_make_writable) &&
         QUORVEL_FIND(util, av_log_set_level) && QUORVEL_FIND(util, av_malloc) &&
         QUORVEL_FIND(util, av_strerror) && QUORVEL_FIND(codec, avcodec_alloc_context3) &&
         QUORVEL_FIND(codec, avcodec_find_encoder_by_name) &&
         QUORVEL_FIND(codec, avcodec_free_context) && QUORVEL_FIND(codec, avcodec_open2) &&
         QUORVEL_FIND(codec, avcodec_parameters_from_context) &&
         QUORVEL_FIND(codec, avcodec_receive_packet) && QUORVEL_FIND(codec, avcodec_send_frame) &&
         QUORVEL_FIND(codec, av_packet_alloc) && QUORVEL_FIND(codec, av_packet_free) &&
         QUORVEL_FIND(codec, av_packet_rescale_ts) &&
         QUORVEL_FIND(format, avformat_alloc_output_context2) &&
         QUORVEL_FIND(format, avformat_free_context) && QUORVEL_FIND(format, avformat_new_stream) &&
         QUORVEL_FIND(format, avformat_write_header) &&
         QUORVEL_FIND(format, av_interleaved_write_frame) &&
         QUORVEL_FIND(format, av_write_trailer) && QUORVEL_FIND(format, avio_alloc_context) &&
         QUORVEL_FIND(format, avio_context_free) && QUORVEL_FIND(format, avio_flush);
#undef QUORVEL_FIND
}

}  // namespace

const ffmpeg_api* load_ffmpeg(std::string& why) {
  // Only success is remembered: after a failure the next call tries again and sets why anew.
  if (!loaded) loaded = load(why);
  return loaded ? &api : nullptr;
}

}  // namespace host
