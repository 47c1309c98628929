// SPDX-License-Identifier: MIT
// Videos of the window's picture (INTRO_RECORD_SIZE, _LOOK, _FPS), decoded with FFmpeg's libraries
// and held against the picture the window shows at that size and look.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adapter/dac.h"
#include "capture/video_recorder.h"
#include "host/vga.h"
#include "machine_fixture.h"
#include "picture/crt_look.h"
#include "picture/fit.h"
#include "test_files.h"

using namespace host;

namespace {

constexpr double refresh_seconds = 359200.0 / 25175000.0;

struct frame_rgb {
  int w = 0, h = 0;
  std::vector<uint32_t> rgb;  // 0x00RRGGBB
};

struct video {
  std::vector<frame_rgb> frames;
  AVRational rate{0, 1};
  double duration = 0;
  AVColorSpace space = AVCOL_SPC_UNSPECIFIED;
  AVColorRange range = AVCOL_RANGE_UNSPECIFIED;
};

int clamp8(double v) { return v < 0 ? 0 : v > 255 ? 255 : int(std::lround(v)); }

// A decoded frame as red, green and blue: bgr0 as it is, yuv420p by BT.709 at studio range.
frame_rgb to_rgb(const AVFrame* f) {
  frame_rgb out{f->width, f->height, std::vector<uint32_t>(size_t(f->width) * size_t(f->height))};
  for (int y = 0; y < f->height; ++y)
    for (int x = 0; x < f->width; ++x) {
      uint32_t c;
      if (f->format == AV_PIX_FMT_BGR0) {
        std::memcpy(&c, f->data[0] + y * f->linesize[0] + 4 * x, 4);
        c &= 0xFFFFFF;
      } else {
        double l = (f->data[0][y * f->linesize[0] + x] - 16) * 255.0 / 219;
        double u = (f->data[1][y / 2 * f->linesize[1] + x / 2] - 128) * 255.0 / 224;
        double v = (f->data[2][y / 2 * f->linesize[2] + x / 2] - 128) * 255.0 / 224;
        int r = clamp8(l + 1.5748 * v), g = clamp8(l - 0.18732 * u - 0.46812 * v),
            b = clamp8(l + 1.8556 * u);
        c = uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
      }
      out.rgb[size_t(y) * size_t(f->width) + size_t(x)] = c;
    }
  return out;
}

video decode(const std::string& path) {
  video out;
  AVFormatContext* in = nullptr;
  if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "cannot open " << path;
    return out;
  }
  avformat_find_stream_info(in, nullptr);
  AVStream* stream = in->streams[0];
  out.rate = stream->avg_frame_rate;
  out.duration = double(in->duration) / AV_TIME_BASE;
  out.space = stream->codecpar->color_space;
  out.range = stream->codecpar->color_range;
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  EXPECT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto take = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) out.frames.push_back(to_rgb(frame));
  };
  while (av_read_frame(in, packet) == 0) {
    avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    take();
  }
  avcodec_send_packet(decoder, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&in);
  return out;
}

struct screen {
  uint8_t pixels[video_window_size] = {};
  dac_entry dac[256] = {};
  std::vector<uint32_t> colours() const {
    std::vector<uint32_t> c(visible_bytes);
    for (size_t i = 0; i < visible_bytes; ++i) {
      const dac_entry& e = dac[pixels[i]];
      c[i] = 0xFF000000u | uint32_t(dac_to_8_bits(e.red)) << 16 |
             uint32_t(dac_to_8_bits(e.green)) << 8 | dac_to_8_bits(e.blue);
    }
    return c;
  }
};

// A frame like the show's: black, stars in three greys, lines of 8 x 8 glyphs in a colour, a
// scroller line in white; `shift` moves the glyphs.
screen show_like(int shift) {
  screen s;
  s.dac[1] = {33, 33, 33}, s.dac[2] = {48, 48, 48}, s.dac[3] = {63, 63, 63};
  s.dac[33] = {50, 10, 45}, s.dac[15] = {63, 63, 63};
  // An "o" of a 5 x 6 cell: strokes a pixel wide, as the font's.
  auto glyph_ink = [](int x, int y) {
    int gx = x % 8, gy = y % 8;
    return gx < 5 && gy < 6 && (gx == 0 || gx == 4 || gy == 0 || gy == 5);
  };
  for (int y = 0; y < screen_height; ++y)
    for (int x = 0; x < screen_width; ++x) {
      uint8_t c = 0;
      if (y >= 96 && y < 128 && (y - 96) % 12 < 8 && glyph_ink(x + shift, y)) c = 33;
      if (y >= 184 && y < 192 && glyph_ink(x + 3 * shift, y)) c = 15;
      if ((x * 31 + y * 17) % 641 == 0) c = uint8_t(1 + (x + y) % 3);
      s.pixels[y * screen_width + x] = c;
    }
  return s;
}

// What the window shows of `s` at w x h in `look`: the picture fitted, black around it.
frame_rgb window_picture(const screen& s, int w, int h, picture_look look) {
  box b = fit_4_3(w, h);
  look_scaler scaler;
  scaler.resize(b.w, b.h, look);
  std::vector<uint32_t> picture(size_t(b.w) * size_t(b.h));
  scaler.scale(s.colours().data(), picture.data(), b.w);
  frame_rgb out{w, h, std::vector<uint32_t>(size_t(w) * size_t(h), 0)};
  for (int y = 0; y < b.h; ++y)
    for (int x = 0; x < b.w; ++x)
      out.rgb[size_t(b.y + y) * size_t(w) + size_t(b.x + x)] =
          picture[size_t(y) * size_t(b.w) + size_t(x)] & 0xFFFFFF;
  return out;
}

double psnr(const frame_rgb& a, const frame_rgb& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i)
    for (int shift : {16, 8, 0}) {
      double d = double(a.rgb[i] >> shift & 0xFF) - double(b.rgb[i] >> shift & 0xFF);
      sum += d * d;
    }
  double mse = sum / double(a.rgb.size() * 3);
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

std::string temp_path(const char* ext) {
  static const std::string folder = test_run_folder("video_picture");
  return folder + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ext;
}

class video_picture_test : public machine_test {};

}  // namespace

// Three frames: the first whole, then one whose glyphs moved and one that changes a corner and a
// colour only (the picture is made again only there): each decoded frame is the window's picture
// of its frame, exactly in the lossless format.
TEST_F(video_picture_test, each_frame_is_the_windows_picture_at_that_size_and_look) {
  struct Case {
    const char* file;
    picture_look look;
    double least_psnr;  // 99: equal
  };
  const Case cases[] = {{".mkv", picture_look::crt, 99},
                        {".mkv", picture_look::sharp, 99},
                        {".mp4", picture_look::crt, 35},
                        {".mp4", picture_look::sharp, 35}};
  for (const Case& c : cases) {
    std::string path = temp_path(c.file), why;
    video_picture_settings shape{1920, 1080, c.look, false};
    auto r = make_video_recorder(path, shape, why);
    ASSERT_TRUE(r) << why;
    std::vector<screen> fed = {show_like(0), show_like(1), show_like(1)};
    fed[2].pixels[199 * screen_width + 319] = 3;  // a star in the corner, and the colour cycled
    fed[2].dac[33] = {20, 30, 63};
    for (size_t k = 0; k < fed.size(); ++k) r->frame(int64_t(k), fed[k].pixels, fed[k].dac);
    ASSERT_TRUE(r->finish(3));
    r.reset();
    video v = decode(path);
    ASSERT_EQ(v.frames.size(), 3u) << c.file;
    for (size_t k = 0; k < fed.size(); ++k) {
      ASSERT_EQ(v.frames[k].w, 1920);
      ASSERT_EQ(v.frames[k].h, 1080);
      double p = psnr(v.frames[k], window_picture(fed[k], 1920, 1080, c.look));
      if (c.least_psnr == 99)
        EXPECT_EQ(p, 99) << c.file << ", frame " << k << ": not the window's picture";
      else
        EXPECT_GE(p, c.least_psnr) << c.file << ", frame " << k;
    }
    if (std::string(c.file) == ".mp4") {
      EXPECT_EQ(v.space, AVCOL_SPC_BT709);
      EXPECT_EQ(v.range, AVCOL_RANGE_MPEG);
    }
    std::remove(path.c_str());
  }
}

// At 60 frames a second frame k shows the newest retrace that started by k / 60 s, as a 60 Hz
// display shows the show, and the video lasts as long as the show, within a frame.
TEST_F(video_picture_test, at_60_frames_a_second_each_shows_the_newest_retrace) {
  std::string path = temp_path(".mkv"), why;
  video_picture_settings shape{640, 400, picture_look::sharp, true};
  auto r = make_video_recorder(path, shape, why);
  ASSERT_TRUE(r) << why;
  const int64_t retraces = 150;
  screen s = show_like(0);
  for (int64_t n = 0; n < retraces; ++n) {
    s.dac[0] = {uint8_t(n % 64), uint8_t(n / 64), 0};  // the retrace, in the colour of entry 0
    std::memset(s.pixels, 0, visible_bytes);
    r->frame(n, s.pixels, s.dac);
  }
  ASSERT_TRUE(r->finish(retraces));
  r.reset();
  video v = decode(path);
  EXPECT_EQ(av_cmp_q(v.rate, AVRational{60, 1}), 0);
  double show = double(retraces) * refresh_seconds;
  EXPECT_NEAR(double(v.frames.size()) / 60, show, 1.0 / 60);
  for (size_t k = 0; k < v.frames.size(); ++k) {
    int64_t newest = int64_t(double(k) / 60 / refresh_seconds + 1e-9);
    uint32_t c = v.frames[k].rgb[size_t(200) * 640 + 320];
    auto level = [](uint32_t v) { return int64_t(std::lround(double(v & 0xFF) * 63 / 255)); };
    int64_t shown = level(c >> 16) + 64 * level(c >> 8);
    EXPECT_EQ(shown, newest) << "frame " << k;
  }
  std::remove(path.c_str());
}
