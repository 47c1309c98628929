// SPDX-License-Identifier: MIT
#include "capture/queued_recorder.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "host/vga.h"
#include "machine/power.h"
#include "machine_fixture.h"

using namespace host;

namespace {

// An encoder that notes what it was given, and can be held up until released.
struct noted {
  std::mutex lock;
  std::condition_variable changed;
  std::vector<int64_t> retraces;
  std::vector<uint8_t> first_pixels;
  bool held = false, inside = false;
  int64_t end = -1;
};

class noting_recorder final : public frame_recorder {
 public:
  explicit noting_recorder(noted& n) : n_(n) {}
  void frame(int64_t retrace, const uint8_t* pixels, const dac_entry*) override {
    std::unique_lock<std::mutex> hold(n_.lock);
    n_.inside = true;
    n_.changed.notify_all();
    n_.changed.wait(hold, [this] { return !n_.held; });
    n_.retraces.push_back(retrace);
    n_.first_pixels.push_back(pixels[0]);
  }
  bool finish(int64_t end) override {
    n_.end = end;
    return true;
  }

 private:
  noted& n_;
};

settings at_the(clock_kind clock) {
  settings s = virtual_machine();
  s.clock = clock;
  return s;
}

}  // namespace

TEST(queued_recorder, every_frame_reaches_the_encoder_in_order_with_its_own_pixels) {
  for (clock_kind clock : {clock_kind::virtual_time, clock_kind::real}) {
    power_on(at_the(clock));
    noted n;
    auto r = queued(std::make_unique<noting_recorder>(n), "show.gif", 4);
    uint8_t pixels[video_window_size] = {};
    dac_entry dac[256] = {};
    // Fewer frames than the queue holds at the real clock; a hundred at the virtual clock, where
    // a full queue waits for room.
    int frames = clock == clock_kind::real ? 4 : 100;
    for (int k = 0; k < frames; ++k) {
      pixels[0] = uint8_t(k);
      r->frame(10 + k, pixels, dac);
      pixels[0] = 0xEE;  // the program draws on: the queued frame is a copy
    }
    EXPECT_TRUE(r->finish(500));
    EXPECT_EQ(r->frames_left_out(), 0);
    ASSERT_EQ(int(n.retraces.size()), frames);
    for (int k = 0; k < frames; ++k) {
      EXPECT_EQ(n.retraces[size_t(k)], 10 + k);
      EXPECT_EQ(n.first_pixels[size_t(k)], uint8_t(k));
    }
    EXPECT_EQ(n.end, 500);  // after the last frame
  }
}

TEST(queued_recorder, at_the_real_clock_a_full_queue_leaves_frames_out_and_says_how_many) {
  power_on(at_the(clock_kind::real));
  noted n;
  n.held = true;
  auto r = queued(std::make_unique<noting_recorder>(n), "show.mp4", 4);
  uint8_t pixels[video_window_size] = {};
  dac_entry dac[256] = {};
  r->frame(0, pixels, dac);
  {
    std::unique_lock<std::mutex> hold(n.lock);
    n.changed.wait(hold, [&] { return n.inside; });  // the encoder holds the first frame
  }
  for (int k = 1; k <= 10; ++k) r->frame(k, pixels, dac);  // 4 wait, 6 find no room
  {
    std::lock_guard<std::mutex> hold(n.lock);
    n.held = false;
  }
  n.changed.notify_all();
  testing::internal::CaptureStderr();
  EXPECT_TRUE(r->finish(11));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(r->frames_left_out(), 6);
  EXPECT_EQ(n.retraces, (std::vector<int64_t>{0, 1, 2, 3, 4}));
  EXPECT_NE(said.find("INTRO_RECORD: 6 of 11 frames left out of show.mp4: the encoder fell behind"),
            std::string::npos)
      << said;
}
