// SPDX-License-Identifier: MIT
// The run as a video through FFmpeg's libraries, one frame per refresh of the adapter: the time
// base is one refresh (359,200 dots of the 25.175 MHz clock), frame n is retrace n after the first
// presented one, and a retrace that presented nothing repeats the frame before, so the video lasts
// as long as the show did. The container and codec follow the file's extension:
//   .mp4   H.264 (x264) in yuv420p, sharp-scaled to 1280 x 960: a source pixel is 4 x 4.8 output
//          pixels, so the halved chroma (one sample for 2 x 2) blurs only its edges
//   .webm  VP9 at the same size
//   .mkv   FFV1, lossless, at 320 x 200 with pixels 5:6 (shown 4:3): decodes to the frames exactly
// Every encoder setting is fixed here, the thread counts too, so that the same frames make the
// same video: nothing is left to the number of cores.
//
// The recorder runs on a worker thread of its own (queued_recorder.h), so it takes its time over
// every frame it is given. At the real clock a retrace that brought no frame (the show missed it,
// or the queue was full) is not filled in: the frame before shows on for it. At the virtual clock
// every retrace is one frame.
//
// For yuv420p the palette itself is converted (BT.601, studio range, in integers) and the sharp
// scaler blends the Y, Cb and Cr bytes instead of red, green and blue: the conversion is linear, so
// that is the converted scaled picture within a level of rounding, at a fraction of the cost.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/clock.h"
#include "board/messages.h"
#include "capture/ffmpeg_api.h"
#include "capture/recorder.h"
#include "capture/video_picture.h"
#include "capture/video_recorder.h"
#include "host/vga.h"
#include "outputs/output_file.h"
#include "picture/sharp_scale.h"
#include "refresh/refresh.h"

namespace host {
namespace {

// FFmpeg, loaded by the factory before any recorder exists.
const ffmpeg_api* ffmpeg = nullptr;

struct option {
  const char* name;
  const char* value;
};

struct video_format {
  const char* extension;
  const char* muxer;
  const char* encoder;
  AVPixelFormat pixels;  // what the encoder takes
  int width, height;
  AVRational sample_aspect;
  std::vector<option> encoder_options;
  std::vector<option> muxer_options;
  bool seeks = false;  // the muxer goes back to finish the file: a pipe or device will not do
};

// x264 and libvpx run their own threads (a fixed number, so the output does not depend on the
// machine); the frames are scaled and converted in the recorder's.
const video_format formats[] = {
    {".mp4",
     "mp4",
     "libx264",
     AV_PIX_FMT_YUV420P,
     1280,
     960,
     {1, 1},
     {{"preset", "veryfast"}, {"x264-params", "subme=1"}, {"crf", "18"}, {"threads", "4"}},
     {{"movflags", "+faststart"}},
     true},
    {".webm",
     "webm",
     "libvpx-vp9",
     AV_PIX_FMT_YUV420P,
     1280,
     960,
     {1, 1},
     {{"deadline", "realtime"},
      {"cpu-used", "8"},
      {"crf", "32"},
      {"b", "0"},
      {"lag-in-frames", "0"},
      {"row-mt", "1"},
      {"tile-columns", "2"},
      {"threads", "4"}},
     {}},
    {".mkv",
     "matroska",
     "ffv1",
     AV_PIX_FMT_BGR0,
     screen_width,
     screen_height,
     {5, 6},
     {{"level", "3"}, {"slices", "4"}, {"slicecrc", "0"}, {"threads", "4"}},
     {}},
};

constexpr AVRational refresh = {int(refresh_period_dots), int(dot_clock_hz)};

const video_format* format_of(const std::string& path) {
  for (const video_format& f : formats)
    if (has_extension(path, f.extension)) return &f;
  return nullptr;
}

std::string said(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE];
  ffmpeg->av_strerror(error, text, sizeof text);
  return text;
}

// The pictures' frame rate: 60 a second instead of DOS's refresh.
constexpr AVRational sixty = {1, 60};

class video_recorder final : public frame_recorder {
 public:
  video_recorder(const video_format& format, const video_picture_settings& video)
      : format_(format), video_(video), sized_(video.width > 0) {}
  ~video_recorder() override { discard(); }

  // Everything up to the file's header; false, with `why`, if any of it fails.
  bool open(const std::string& path, std::string& why) {
    ffmpeg->av_log_set_level(AV_LOG_QUIET);  // what goes wrong is said in one line of our own
    if (!out_.open(path, why)) return false;
    const AVCodec* codec = ffmpeg->avcodec_find_encoder_by_name(format_.encoder);
    if (!codec)
      return refuse(why, std::string("this FFmpeg has no ") + format_.encoder + " encoder");
    if (!make_parts(codec, why)) return false;
    describe_picture();
    if (!open_encoder(codec, why) || !describe_stream(why) || !make_frame(why)) return false;
    if (!write_header(why)) return false;
    open_ = true;
    return true;
  }

  void frame(int64_t retrace, const uint8_t* pixels, const dac_entry* dac) override {
    if (!open_) return;
    if (next_pts_ < 0) {
      first_retrace_ = retrace;
      next_pts_ = 0;
    }
    if (sized_ && video_.sixty) {
      sixty_frame(retrace - first_retrace_, pixels, dac);
      return;
    }
    int64_t pts = retrace - first_retrace_;
    if (pts < next_pts_) return;  // a retrace is one frame at most
    if (!clock_is_virtual())
      next_pts_ = pts;
    else if (!repeat_until(pts))
      return;
    if (take_picture(pixels, dac)) send_picture();
  }

  bool finish(int64_t end) override {
    if (!open_) return false;
    if (next_pts_ < 0) {  // nothing was presented: one dark frame for the run
      first_retrace_ = next_pts_ = 0;
      uint8_t dark[visible_bytes] = {};
      dac_entry black[256] = {};
      frame(0, dark, black);
    }
    if (sized_ && video_.sixty) skip_a_stop(end - first_retrace_);
    bool repeated = sized_ && video_.sixty ? sixty_until(end - first_retrace_)
                                           : repeat_until(end - first_retrace_);
    if (!repeated || !send(nullptr)) return false;
    int e = ffmpeg->av_write_trailer(muxer_);
    if (e >= 0) ffmpeg->avio_flush(muxer_->pb);
    if (e < 0 || muxer_->pb->error < 0) return fail(e < 0 ? e : muxer_->pb->error);
    close_io();
    bool committed = commit_output(out_, "INTRO_RECORD");
    discard();
    return committed;
  }

 private:
  // The muxer, its stream, the encoder, a frame and a packet. The muxer names the file being
  // written: the MP4 muxer reads it back to move its index to the front.
  bool make_parts(const AVCodec* codec, std::string& why) {
    int e = ffmpeg->avformat_alloc_output_context2(&muxer_, nullptr, format_.muxer,
                                                   out_.written_path().c_str());
    if (e < 0) return refuse(why, said(e));
    stream_ = ffmpeg->avformat_new_stream(muxer_, nullptr);
    encoder_ = ffmpeg->avcodec_alloc_context3(codec);
    frame_ = ffmpeg->av_frame_alloc();
    packet_ = ffmpeg->av_packet_alloc();
    if (!stream_ || !encoder_ || !frame_ || !packet_) return refuse(why, said(AVERROR(ENOMEM)));
    return true;
  }

  // The encoder's picture: its size, pixel shape, rate and colours.
  void describe_picture() {
    width_ = sized_ ? video_.width : format_.width;
    height_ = sized_ ? video_.height : format_.height;
    // A picture of its own size has square pixels; the lossless format keeps 0xFFRRGGBB.
    aspect_ = sized_ ? AVRational{1, 1} : format_.sample_aspect;
    time_base_ = sized_ && video_.sixty ? sixty : refresh;
    encoder_->width = width_;
    encoder_->height = height_;
    encoder_->pix_fmt = format_.pixels;
    encoder_->sample_aspect_ratio = aspect_;
    encoder_->time_base = time_base_;
    encoder_->framerate = av_inv_q(time_base_);
    if (sized_ && format_.pixels == AV_PIX_FMT_YUV420P) {
      // BT.709 throughout, at studio range, as the picture is converted and as upload sites and
      // browsers take a high-definition video.
      encoder_->colorspace = AVCOL_SPC_BT709;
      encoder_->color_primaries = AVCOL_PRI_BT709;
      encoder_->color_trc = AVCOL_TRC_BT709;
      encoder_->color_range = AVCOL_RANGE_MPEG;
    } else if (format_.pixels == AV_PIX_FMT_YUV420P) {
      // The BT.601 matrix, as players that ignore these tags assume too (Chromium's software
      // decoding among them); the colours themselves are sRGB's.
      encoder_->colorspace = AVCOL_SPC_SMPTE170M;
      encoder_->color_primaries = AVCOL_PRI_BT709;
      encoder_->color_trc = AVCOL_TRC_IEC61966_2_1;
      encoder_->color_range = AVCOL_RANGE_MPEG;
    }
    if (muxer_->oformat->flags & AVFMT_GLOBALHEADER) encoder_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  }

  bool open_encoder(const AVCodec* codec, std::string& why) {
    AVDictionary* options = nullptr;
    for (const option& o : format_.encoder_options)
      ffmpeg->av_dict_set(&options, o.name, o.value, 0);
    int e = ffmpeg->avcodec_open2(encoder_, codec, &options);
    ffmpeg->av_dict_free(&options);
    if (e < 0) return refuse(why, format_.encoder + std::string(": ") + said(e));
    return true;
  }

  bool describe_stream(std::string& why) {
    int e = ffmpeg->avcodec_parameters_from_context(stream_->codecpar, encoder_);
    if (e < 0) return refuse(why, said(e));
    stream_->time_base = time_base_;
    stream_->avg_frame_rate = stream_->r_frame_rate = av_inv_q(time_base_);
    stream_->sample_aspect_ratio = aspect_;
    return true;
  }

  // The frame the encoder is given, and the picture or scaler that fills it.
  bool make_frame(std::string& why) {
    frame_->format = format_.pixels;
    frame_->width = width_;
    frame_->height = height_;
    int e = ffmpeg->av_frame_get_buffer(frame_, 0);
    if (e < 0) return refuse(why, said(e));
    if (sized_) {
      picture_.resize(width_, height_, video_.look, format_.pixels == AV_PIX_FMT_YUV420P);
    } else if (format_.pixels == AV_PIX_FMT_YUV420P) {
      scaler_.resize(format_.width, format_.height);
      scaled_.resize(size_t(format_.width) * size_t(format_.height));
    }
    return true;
  }

  // The way out to the file, and the file's header.
  bool write_header(std::string& why) {
    if (!open_io()) return refuse(why, said(AVERROR(ENOMEM)));
    if (format_.seeks && !muxer_->pb->seekable)
      return refuse(why, std::string(format_.extension) + " needs a file to seek in, not a pipe");
    AVDictionary* options = nullptr;
    for (const option& o : format_.muxer_options) ffmpeg->av_dict_set(&options, o.name, o.value, 0);
    int e = ffmpeg->avformat_write_header(muxer_, &options);
    ffmpeg->av_dict_free(&options);
    if (e < 0) return refuse(why, said(e));
    return true;
  }

  // FFmpeg writes through out_'s stream, unbuffered: FFmpeg buffers, and the MP4 muxer reads
  // back what it wrote. Seeks only in a regular file (in place, a pipe or device cannot).
  bool open_io() {
    FILE* f = out_.stream();
    std::setvbuf(f, nullptr, _IONBF, 0);
    constexpr int buffer_size = 1 << 16;
    auto* buffer = static_cast<unsigned char*>(ffmpeg->av_malloc(buffer_size));
    if (!buffer) return false;
    bool seekable = lseek(fileno(f), 0, SEEK_CUR) >= 0;
    muxer_->pb = ffmpeg->avio_alloc_context(buffer, buffer_size, 1, this, nullptr, put,
                                            seekable ? seek : nullptr);
    if (!muxer_->pb) {
      ffmpeg->av_free(buffer);
      return false;
    }
    if (!seekable) muxer_->pb->seekable = 0;
    return true;
  }

  static int put(void* self, uint8_t* bytes, int n) {
    FILE* f = static_cast<video_recorder*>(self)->out_.stream();
    size_t done = std::fwrite(bytes, 1, size_t(n), f);
    if (done == size_t(n)) return n;
    int error = errno ? errno : EIO;
    static_cast<video_recorder*>(self)->out_.note_write_error(error);
    return AVERROR(error);
  }

  static int64_t seek(void* self, int64_t offset, int whence) {
    FILE* f = static_cast<video_recorder*>(self)->out_.stream();
    if (whence & AVSEEK_SIZE) {
      struct stat st;
      return fstat(fileno(f), &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    if (fseeko(f, off_t(offset), whence & ~AVSEEK_FORCE) != 0) return AVERROR(errno);
    return int64_t(ftello(f));
  }

  void close_io() {
    if (!muxer_ || !muxer_->pb) return;
    ffmpeg->av_freep(&muxer_->pb->buffer);
    ffmpeg->avio_context_free(&muxer_->pb);
  }

  bool refuse(std::string& why, const std::string& reason) {
    why = reason;
    discard();
    return false;
  }

  // A frame of 60 a second shows the newest retrace whose start it is not before, as a 60 Hz
  // display shows the show: retrace `at` (after the first) starts at at * P / D seconds, frame k
  // at k / 60, and every frame before this retrace shows the picture before it.
  void sixty_frame(int64_t at, const uint8_t* pixels, const dac_entry* dac) {
    skip_a_stop(at);
    if (sixty_until(at)) take_picture(pixels, dac);
  }

  // At the real clock a stop (SIGSTOP, a suspended laptop) puts retrace `at` far past the last:
  // the frames in between would all repeat the picture before, and encoding them would hold the
  // live ones back in the queue. As at DOS's rate, that picture lasts until the newest frame.
  void skip_a_stop(int64_t at) {
    if (clock_is_virtual() || !have_picture_) return;
    int64_t due = (at * refresh_period_dots * 60 + dot_clock_hz - 1) / dot_clock_hz;
    next_pts_ = std::max(next_pts_, due - 1);
  }

  // The frame as the picture in frame_; one like the one before is kept as it is (no scaling, no
  // conversion). False if it could not be drawn.
  bool take_picture(const uint8_t* pixels, const dac_entry* dac) {
    uint32_t colours[256];
    dac_colours(dac, colours);
    bool same = have_picture_ && std::memcmp(pixels, last_pixels_, visible_bytes) == 0 &&
                std::memcmp(colours, last_colours_, sizeof colours) == 0;
    if (!same && !draw(pixels, colours)) return false;
    std::memcpy(last_pixels_, pixels, visible_bytes);
    std::memcpy(last_colours_, colours, sizeof colours);
    have_picture_ = true;
    return true;
  }

  // Sends the frames of 60 a second that come before retrace `at` (after the first) starts.
  bool sixty_until(int64_t at) {
    while (have_picture_ && next_pts_ * dot_clock_hz < at * refresh_period_dots * 60)
      if (!send_picture()) return false;
    return open_;
  }

  // The picture into frame_, in the encoder's pixels.
  bool draw(const uint8_t* pixels, const uint32_t* colours) {
    int e = ffmpeg->av_frame_make_writable(frame_);  // the encoder may still hold the last one
    if (e < 0) return fail(e);
    if (sized_) {
      for (size_t i = 0; i < visible_bytes; ++i) shown_[i] = colours[pixels[i]];
      picture_.update(shown_.data(), frame_->data, frame_->linesize);
      return true;
    }
    if (format_.pixels != AV_PIX_FMT_YUV420P) {
      for (int y = 0; y < screen_height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(frame_->data[0] + y * frame_->linesize[0]);
        for (int x = 0; x < screen_width; ++x) row[x] = colours[pixels[y * screen_width + x]];
      }
      return true;
    }
    uint32_t ycbcr[256];
    for (int i = 0; i < 256; ++i) ycbcr[i] = to_ycbcr(colours[i]);
    for (size_t i = 0; i < visible_bytes; ++i) source_[i] = ycbcr[pixels[i]];
    scaler_.scale(source_.data(), scaled_.data(), format_.width);
    split_planes();
    return true;
  }

  // 0xFFRRGGBB to 0xFFYYBBRR (Y, Cb, Cr where red, green, blue were): BT.601, studio range.
  static uint32_t to_ycbcr(uint32_t rgb) {
    int r = int(rgb >> 16 & 0xFF), g = int(rgb >> 8 & 0xFF), b = int(rgb & 0xFF);
    // Coefficients times 2^16: Kr 0.299, Kb 0.114, luma 219 levels, chroma 224.
    int y = (16829 * r + 33039 * g + 6416 * b + (16 << 16) + (1 << 15)) >> 16;
    int cb = (-9714 * r - 19071 * g + 28784 * b + (128 << 16) + (1 << 15)) >> 16;
    int cr = (28784 * r - 24103 * g - 4681 * b + (128 << 16) + (1 << 15)) >> 16;
    return 0xFF000000u | uint32_t(y) << 16 | uint32_t(cb) << 8 | uint32_t(cr);
  }

  // The scaled Y, Cb, Cr pixels into the frame's planes, chroma averaged over 2 x 2 pixels.
  void split_planes() {
    const int w = format_.width, h = format_.height;
    for (int y = 0; y < h; ++y) {
      const uint32_t* in = &scaled_[size_t(y) * size_t(w)];
      uint8_t* luma = frame_->data[0] + y * frame_->linesize[0];
      for (int x = 0; x < w; ++x) luma[x] = uint8_t(in[x] >> 16);
    }
    for (int y = 0; y < h / 2; ++y) {
      const uint32_t* top = &scaled_[size_t(2 * y) * size_t(w)];
      const uint32_t* bottom = top + w;
      uint8_t* cb = frame_->data[1] + y * frame_->linesize[1];
      uint8_t* cr = frame_->data[2] + y * frame_->linesize[2];
      for (int x = 0; x < w / 2; ++x) {
        uint32_t a = top[2 * x], b = top[2 * x + 1], c = bottom[2 * x], d = bottom[2 * x + 1];
        cb[x] = uint8_t(
            ((a >> 8 & 0xFF) + (b >> 8 & 0xFF) + (c >> 8 & 0xFF) + (d >> 8 & 0xFF) + 2) >> 2);
        cr[x] = uint8_t(((a & 0xFF) + (b & 0xFF) + (c & 0xFF) + (d & 0xFF) + 2) >> 2);
      }
    }
  }

  // The picture in frame_ for the next refresh.
  bool send_picture() {
    frame_->pts = next_pts_++;
    return send(frame_);
  }

  // The last picture again for every refresh before `pts`.
  bool repeat_until(int64_t pts) {
    while (have_picture_ && next_pts_ < pts)
      if (!send_picture()) return false;
    return open_;
  }

  // Gives the encoder a frame (nullptr: the end) and writes what it has ready.
  bool send(AVFrame* f) {
    int e = ffmpeg->avcodec_send_frame(encoder_, f);
    if (e < 0) return fail(e);
    while ((e = ffmpeg->avcodec_receive_packet(encoder_, packet_)) == 0) {
      packet_->duration = 1;  // every frame shows for one refresh
      ffmpeg->av_packet_rescale_ts(packet_, encoder_->time_base, stream_->time_base);
      packet_->stream_index = stream_->index;
      e = ffmpeg->av_interleaved_write_frame(muxer_, packet_);
      if (e < 0 || muxer_->pb->error < 0) return fail(e < 0 ? e : muxer_->pb->error);
    }
    return e == AVERROR(EAGAIN) || e == AVERROR_EOF || fail(e);
  }

  // One line for the user, then no more recording; the show goes on.
  bool fail(int error) {
    host_error("INTRO_RECORD: cannot write " + printable(out_.path()) + ": " + said(error) +
               "; recording stops");
    discard();
    return false;
  }

  void discard() {
    open_ = false;
    close_io();
    out_.discard();
    ffmpeg->avformat_free_context(muxer_);
    muxer_ = nullptr;
    ffmpeg->avcodec_free_context(&encoder_);
    ffmpeg->av_frame_free(&frame_);
    ffmpeg->av_packet_free(&packet_);
  }

  output_file out_;
  const video_format& format_;
  video_picture_settings video_;
  bool sized_;  // a picture of INTRO_RECORD_SIZE, in INTRO_RECORD_LOOK
  int width_ = 0, height_ = 0;
  AVRational time_base_ = refresh;
  AVRational aspect_ = {1, 1};  // the shape of a pixel of the encoded picture
  video_picture picture_;
  std::vector<uint32_t> shown_ = std::vector<uint32_t>(visible_bytes);  // the frame's colours
  AVFormatContext* muxer_ = nullptr;
  AVStream* stream_ = nullptr;
  AVCodecContext* encoder_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  sharp_scaler scaler_;
  std::vector<uint32_t> source_ = std::vector<uint32_t>(visible_bytes);  // Y Cb Cr by pixel
  std::vector<uint32_t> scaled_;
  bool open_ = false;
  int64_t first_retrace_ = 0;
  int64_t next_pts_ = -1;  // -1 until the first frame
  bool have_picture_ = false;
  uint8_t last_pixels_[visible_bytes] = {};
  uint32_t last_colours_[256] = {};
};

}  // namespace

std::unique_ptr<frame_recorder> make_video_recorder(const std::string& path,
                                                    const video_picture_settings& video,
                                                    std::string& why) {
  const video_format* format = format_of(path);
  if (!format) {
    why = "not a video file name (.mp4, .webm, .mkv)";
    return nullptr;
  }
  if (!(ffmpeg = load_ffmpeg(why))) return nullptr;
  auto r = std::make_unique<video_recorder>(*format, video);
  if (!r->open(path, why)) return nullptr;
  return r;
}

}  // namespace host
