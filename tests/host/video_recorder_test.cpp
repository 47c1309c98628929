// SPDX-License-Identifier: MIT
#include "capture/video_recorder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "host/vga.h"
#include "machine_fixture.h"
#include "test_files.h"

using namespace host;

namespace {

// What the adapter shows at one retrace, and its colours as a decoded bgr0 frame holds them.
struct screen {
  // The recorder is handed the whole array, while bgr0 reads its first visible_bytes alone.
  // Zeroed, a new screen is all colour 0.
  uint8_t pixels[video_window_size] = {};
  dac_entry dac[256] = {};

  // Looks each pixel up in the DAC and widens its levels to 8 bits. The top byte stays 0, as
  // decode masks it, so whole frames compare with ==.
  std::vector<uint32_t> bgr0() const {
    std::vector<uint32_t> out(visible_bytes);
    for (size_t i = 0; i < visible_bytes; ++i) {
      const dac_entry& e = dac[pixels[i]];
      out[i] = uint32_t(dac_to_8_bits(e.red)) << 16 | uint32_t(dac_to_8_bits(e.green)) << 8 |
               dac_to_8_bits(e.blue);
    }
    return out;
  }
};

screen ramp() {
  screen s;
  // The low six bits of i go to red and the high six to green, so no two entries are alike and
  // each level stays within 0 to 63: entry 70 is {6, 17, 57}.
  for (int i = 0; i < 256; ++i) s.dac[i] = {uint8_t(i % 64), uint8_t(i / 4), uint8_t(63 - i % 64)};
  // 7 is odd, so 256 pixels in a row of the picture use 256 different entries. Pixel 320, the
  // first of the second row, is 2240 + 1 = 2241, which wraps to 193.
  for (size_t i = 0; i < visible_bytes; ++i) s.pixels[i] = uint8_t(i * 7 + i / 320);
  return s;
}

std::string temp_path(const char* ext) {
  // Made at the first call and shared by the later ones. The name comes from the running test, so
  // the cases of one test reuse a path, and each removes its file before the next.
  static const std::string folder = test_run_folder("video");
  return folder + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ext;
}

struct decoded_video {
  // Runs parallel to frames: pts[k] is the time of frames[k].
  std::vector<int64_t> pts;                   // in the stream's time base
  std::vector<std::vector<uint32_t>> frames;  // 320 x 200 colours, 0x00RRGGBB
  AVRational time_base{0, 1};
  AVRational sample_aspect{0, 1};
};

// Every frame of a lossless 320 x 200 bgr0 video.
decoded_video decode(const std::string& path) {
  decoded_video out;
  AVFormatContext* in = nullptr;
  // A file that does not open gives an empty video, which the callers' checks of the frame count
  // then catch too.
  if (avformat_open_input(&in, path.c_str(), nullptr, nullptr) < 0) {
    ADD_FAILURE() << "cannot open " << path;
    return out;
  }
  avformat_find_stream_info(in, nullptr);
  AVStream* stream = in->streams[0];
  out.time_base = stream->time_base;
  out.sample_aspect = av_guess_sample_aspect_ratio(in, stream, nullptr);
  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  AVCodecContext* decoder = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(decoder, stream->codecpar);
  EXPECT_EQ(avcodec_open2(decoder, codec, nullptr), 0);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  // One packet may yield no frame or several, so this takes frames until the decoder has none
  // ready.
  auto take = [&] {
    while (avcodec_receive_frame(decoder, frame) == 0) {
      EXPECT_EQ(frame->format, AV_PIX_FMT_BGR0);
      std::vector<uint32_t> colours(visible_bytes);
      for (int y = 0; y < screen_height; ++y)
        for (int x = 0; x < screen_width; ++x) {
          uint32_t c;
          // A row may be padded, so it is found by linesize and not by width. The bytes lie as
          // blue, green, red and an unused one, which a little-endian load turns into 0x00RRGGBB
          // once the top byte is masked off.
          std::memcpy(&c, frame->data[0] + y * frame->linesize[0] + 4 * x, 4);
          colours[size_t(y * screen_width + x)] = c & 0xFFFFFF;
        }
      out.pts.push_back(frame->best_effort_timestamp);
      out.frames.push_back(std::move(colours));
    }
  };
  while (av_read_frame(in, packet) == 0) {
    avcodec_send_packet(decoder, packet);
    av_packet_unref(packet);
    take();
  }
  // A null packet tells the decoder that the stream has ended, so that it gives up the frames it
  // still holds. Without it the last frames could be missing from the count.
  avcodec_send_packet(decoder, nullptr);
  take();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&decoder);
  avformat_close_input(&in);
  return out;
}

class video_recorder_test : public machine_test {};

}  // namespace

// Feeds frames at chosen retraces, decodes the file and checks the count, picture and start time
// of each frame, and the pixel shape.
TEST_F(video_recorder_test, every_retrace_is_one_frame_and_a_missed_one_repeats_the_frame_before) {
  struct Case {
    const char* name;
    std::vector<int64_t> presented;
    int64_t end;
    std::vector<size_t> shown;  // by frame of the video: which presented frame it is
  };
  // The video starts at the first retrace presented and stops before `end`. With {1, 2, 5, 6} and
  // 9 it has 9 - 1 = 8 frames: retraces 3 and 4 repeat the frame of 2, and 7 and 8 that of 6. Of
  // two frames at one retrace the later is kept.
  const Case cases[] = {
      {"every retrace", {3, 4, 5, 6}, 7, {0, 1, 2, 3}},
      {"retraces missed", {1, 2, 5, 6}, 9, {0, 1, 1, 1, 2, 3, 3, 3}},
      {"a frame twice at one retrace", {1, 1, 2}, 3, {0, 2}},
  };
  for (const Case& c : cases) {
    std::string path = temp_path(".mkv"), why;
    auto r = make_video_recorder(path, why);
    ASSERT_TRUE(r) << c.name << ": " << why;
    std::vector<screen> fed;
    screen s = ramp();
    for (int64_t retrace : c.presented) {
      // Flips another pixel each time and leaves the earlier flips in place, so a repeated or
      // skipped frame cannot pass for its neighbour.
      s.pixels[fed.size()] ^= 0xFF;  // every frame its own
      s.dac[200].red = uint8_t(fed.size());
      fed.push_back(s);
      r->frame(retrace, s.pixels, s.dac);
    }
    ASSERT_TRUE(r->finish(c.end)) << c.name;
    // The recorder is gone before the file is read back.
    r.reset();

    decoded_video v = decode(path);
    ASSERT_EQ(v.frames.size(), c.shown.size()) << c.name;
    for (size_t k = 0; k < c.shown.size(); ++k) {
      EXPECT_TRUE(v.frames[k] == fed[c.shown[k]].bgr0()) << c.name << ", frame " << k;
      // Matroska keeps milliseconds: frame k starts k refreshes in, to the nearest one.
      double at = double(v.pts[k]) * av_q2d(v.time_base);
      // Rounding to a millisecond is off by at most 0.0005 s, and the rest is slack: frame 1
      // starts at 14.268 ms and is kept as 14.
      EXPECT_NEAR(at, double(k) * 359200.0 / 25175000.0, 0.0006) << c.name;
    }
    // Pixels 5 wide to 6 high make 320 x 200 a 4:3 picture: 320 * 5 to 200 * 6 is 1600 to 1200.
    EXPECT_EQ(av_cmp_q(v.sample_aspect, AVRational{5, 6}), 0) << c.name;
    std::remove(path.c_str());
  }
}

// At the real clock, a stop of 30 seconds (SIGSTOP, a suspended laptop) between two retraces:
// at 60 a second the picture before it lasts until the newest frame, as at DOS's rate, and the
// frames after it follow at once, not 1,800 repeats queued before them.
TEST_F(video_recorder_test, sixty_a_second_resumes_after_a_stop_from_the_newest_frame) {
  settings real = virtual_machine();
  real.clock = clock_kind::real;
  power_on(real);
  video_picture_settings sized;
  sized.width = 640;
  sized.height = 400;
  sized.sixty = true;
  std::string path = temp_path(".mkv"), why;
  auto r = make_video_recorder(path, sized, why);
  ASSERT_TRUE(r) << why;
  // 2,100 retraces of about 14.27 ms are 29.96 s.
  constexpr int64_t stop = 30 * 70;  // retraces
  std::vector<int64_t> presented;
  for (int64_t i = 0; i < 8; ++i) presented.push_back(i);
  // Eight retraces, 0 to 7, then eight from 2100 on, with nothing presented between them.
  for (int64_t i = 0; i < 8; ++i) presented.push_back(stop + i);
  screen s = ramp();
  for (int64_t retrace : presented) {
    s.pixels[0] ^= 0xFF;
    r->frame(retrace, s.pixels, s.dac);
  }
  ASSERT_TRUE(r->finish(stop + 8));
  r.reset();
  decoded_video v = decode(path);
  // The 16 retraces presented last about 0.23 s, some 14 frames at 60 a second. The bounds leave
  // room for rounding on both sides, but none for repeats that fill the stop.
  ASSERT_LT(v.frames.size(), 20u) << "the stop's repeats were encoded";
  ASSERT_GE(v.frames.size(), 12u);
  // The first frame after the stop starts where the stop ends, to the nearest 60th.
  size_t after = 0;
  while (after < v.pts.size() && double(v.pts[after]) * av_q2d(v.time_base) < 1) ++after;
  // Without a frame later than one second the index below would run past the end.
  ASSERT_LT(after, v.pts.size());
  EXPECT_NEAR(double(v.pts[after]) * av_q2d(v.time_base), double(stop) * 359200.0 / 25175000.0,
              2.0 / 60);
  std::remove(path.c_str());
}

// With no frame ever given, finish(5) still has to write retraces 0 to 4, all black.
TEST_F(video_recorder_test, a_run_that_shows_nothing_is_dark_for_as_long_as_the_run) {
  std::string path = temp_path(".mkv"), why;
  auto r = make_video_recorder(path, why);
  ASSERT_TRUE(r) << why;
  ASSERT_TRUE(r->finish(5));
  r.reset();
  decoded_video v = decode(path);
  ASSERT_EQ(v.frames.size(), 5u);
  for (const auto& f : v.frames) EXPECT_TRUE(f == std::vector<uint32_t>(visible_bytes, 0));
  std::remove(path.c_str());
}

// Each refusal returns null and puts the exact reason in `why`.
TEST_F(video_recorder_test, a_file_that_cannot_be_made_is_refused_with_the_reason) {
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  // A folder with a video's extension gets past the check of the name, so the refusal has to come
  // from opening it.
  std::string folder = temp_path(".webm");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0) << folder;
  const Case cases[] = {
      {"missing folder", "/nonexistent/dir/show.mp4", "No such file or directory"},
      {"a folder", folder, "Is a directory"},
      {"not a video name", temp_path(".avi"), "not a video file name (.mp4, .webm, .mkv)"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(make_video_recorder(c.path, why), nullptr) << c.name;
    EXPECT_EQ(why, c.reason) << c.name;
  }
  rmdir(folder.c_str());
}

// Only the last extension counts, in either case, and it needs its dot: "show.mp4.gif" and "mp4"
// are no videos.
TEST(video_path, the_extension_chooses) {
  struct Case {
    const char* path;
    bool video;
  };
  const Case cases[] = {{"show.mp4", true},  {"show.webm", true},    {"a/b.mkv", true},
                        {"show.gif", false}, {"show", false},        {"mp4", false},
                        {"show.MP4", true},  {"show.mp4.gif", false}};
  for (const Case& c : cases) EXPECT_EQ(is_video_path(c.path), c.video) << c.path;
}
