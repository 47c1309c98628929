// SPDX-License-Identifier: MIT
#include "capture/recorder.h"

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "dac_levels.h"
#include "host/vga.h"
#include "picture/png_encode.h"
#include "picture/png_writer.h"
#include "test_files.h"

using namespace host;

namespace {

// What the adapter shows at one retrace: the video window and the DAC.
struct screen {
  // The array is longer than the 64,000 bytes on show. One case writes at 64000 and 65535 to check
  // that those bytes make no image.
  uint8_t pixels[video_window_size] = {};
  dac_entry dac[256] = {};

  // Takes the pixel's DAC entry through screen_level and packs it as 0xRRGGBB, the same packing
  // composed_at uses, so that the two can be compared with a plain !=.
  uint32_t rgb(size_t i) const {
    auto c = [](uint8_t v) { return uint32_t(screen_level[v]); };
    const dac_entry& e = dac[pixels[i]];
    return c(e.red) << 16 | c(e.green) << 8 | c(e.blue);
  }
  // Checks no bounds: an x of 320 would land on the first pixel of the next row, so callers keep x
  // under 320 and y under 200.
  void put(int x, int y, uint8_t colour) { pixels[y * screen_width + x] = colour; }
};

// Whole hundredths from the first frame to `r` refreshes later, worked out apart from the recorder.
int64_t round100(int64_t r) { return std::llround(double(r) * 359200.0 / 25175000.0 * 100.0); }

// Names the file after the running test, so it works only inside a test body. The folder is made
// once, at the first call. The cases of one test share a path, so their loops remove the file
// before the next case.
std::string temp_path(const char* ext) {
  static const std::string folder = test_run_folder("recorder");
  return folder + ::testing::UnitTest::GetInstance()->current_test_info()->name() + ext;
}

// unique_ptr skips the deleter for a null pointer, so a file that failed to open is not closed.
// Closing frees the saved images too, so no pointer into them may outlive the gif_file.
struct gif_closer {
  void operator()(GifFileType* g) const {
    int error;
    DGifCloseFile(g, &error);
  }
};
using gif_file = std::unique_ptr<GifFileType, gif_closer>;

// Reads the whole file into memory: images, colour tables and extension blocks. Either failure is
// recorded and a null pointer comes back, so callers assert on the result before they use it.
gif_file slurp(const std::string& path) {
  int error = 0;
  gif_file g(DGifOpenFileName(path.c_str(), &error));
  EXPECT_TRUE(g) << path << ": " << GifErrorString(error);
  // The test of g comes first because a failed open has only been noted by the EXPECT above, and
  // there is nothing to read from.
  if (g && DGifSlurp(g.get()) != GIF_OK) {
    ADD_FAILURE() << path << ": " << GifErrorString(g->Error);
    return nullptr;
  }
  return g;
}

// The block starts zeroed, so an image without one fails the test here and then counts as a delay
// of 0.
GraphicsControlBlock control(GifFileType* g, int image) {
  GraphicsControlBlock c{};
  EXPECT_EQ(DGifSavedExtensionToGCB(g, image, &c), GIF_OK) << "image " << image;
  return c;
}

// The hundredth at which each image appears.
std::vector<int64_t> start_times(GifFileType* g) {
  std::vector<int64_t> at;
  int64_t t = 0;
  for (int i = 0; i < g->ImageCount; ++i) {
    // Noted before the delay is added, since a delay says how long its own image stays. Delays of
    // 3, 2 and 4 give the starts 0, 3 and 5.
    at.push_back(t);
    t += control(g, i).DelayTime;
  }
  return at;
}

// The sum is also the hundredth at which the last image ends, so it can be held against the length
// of the run.
int64_t total_delay(GifFileType* g) {
  int64_t t = 0;
  for (int i = 0; i < g->ImageCount; ++i) t += control(g, i).DelayTime;
  return t;
}

// What a viewer shows at hundredth `t`: every image that has appeared by then, drawn in turn,
// transparent pixels keeping the canvas.
std::vector<uint32_t> composed_at(GifFileType* g, int64_t t) {
  // The fill has bits above the 24 that a colour uses, so a pixel no image has drawn can't match
  // the screen by chance.
  std::vector<uint32_t> canvas(visible_bytes, 0xDEADBEEF);
  std::vector<int64_t> at = start_times(g);
  // Start times don't go down, so the loop can stop at the first image later than t. An image
  // starting exactly at t is drawn.
  for (int i = 0; i < g->ImageCount && at[i] <= t; ++i) {
    const SavedImage& image = g->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    // An image's own table takes the place of the global one for that image alone.
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : g->SColorMap;
    // giflib gives -1 when the image has no transparent index. No raster byte equals that, so
    // every pixel of such an image is drawn.
    int transparent = control(g, i).TransparentColor;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        int index = image.RasterBits[y * d.Width + x];
        if (index == transparent) continue;
        EXPECT_LT(index, map->ColorCount) << "image " << i;
        const GifColorType& c = map->Colors[index];
        // Image coordinates are relative to the rectangle, so Left and Top move them to their
        // place on the canvas.
        canvas[(d.Top + y) * screen_width + d.Left + x] =
            uint32_t(c.Red) << 16 | c.Green << 8 | c.Blue;
      }
  }
  return canvas;
}

// How many pixels of the composed picture differ from the screen; the first one is reported.
int differences(const std::vector<uint32_t>& canvas, const screen& s, const std::string& what) {
  int n = 0;
  // The count goes on after the first report, which keeps a wholly wrong frame from printing
  // 64,000 failures. Index 3210 is reported as x 10, y 10.
  for (size_t i = 0; i < visible_bytes; ++i)
    if (canvas[i] != s.rgb(i) && n++ == 0)
      ADD_FAILURE() << what << ": pixel x " << i % screen_width << " y " << i / screen_width
                    << " is " << std::hex << canvas[i] << ", not " << s.rgb(i);
  return n;
}

// Holds the screen by value, so a test can keep drawing on one working frame and store a copy of
// each stage.
struct shot {
  int64_t retrace;
  screen s;
};

// A failed ASSERT leaves this helper, not the test that called it; the test then goes on to read
// the path. The recorder is destroyed on return, before the caller opens the file.
void record(const std::string& path, const std::vector<shot>& shots, int64_t end) {
  std::string why;
  auto r = make_gif_recorder(path, why);
  ASSERT_TRUE(r) << why;
  for (const shot& f : shots) r->frame(f.retrace, f.s.pixels, f.s.dac);
  r->finish(end);
}

// Every frame fed in, composed back at the hundredth it was presented.
void expect_frames_come_back(const std::string& path, const std::vector<shot>& shots) {
  gif_file g = slurp(path);
  ASSERT_TRUE(g);
  // Times count from the first shot, which appears at hundredth 0. A refresh lasts about 1.43
  // hundredths, so consecutive retraces round to different ones (0, 1, 3, 4, 6) and each frame can
  // be looked up alone. Frames that made no image are checked as well: the picture before them
  // must still be right.
  for (const shot& f : shots) {
    std::string what = "frame at retrace " + std::to_string(f.retrace);
    ASSERT_EQ(differences(composed_at(g.get(), round100(f.retrace - shots[0].retrace)), f.s, what),
              0)
        << what;
  }
}

// A small deterministic generator, so that every run feeds the same frames.
struct lcg {
  // The arithmetic wraps modulo 2^32, which is well defined for unsigned values. The low bits of
  // such a generator repeat after short periods, so next() drops eight of them before taking the
  // remainder. `below` must not be 0.
  uint32_t state;
  uint32_t next(uint32_t below) {
    state = state * 1664525u + 1013904223u;
    return (state >> 8) % below;
  }
};

// Red rises as blue falls, and green climbs once in four entries, so no two entries are alike:
// entry 7 is {7, 1, 56} and entry 71 is {7, 17, 56}. Tests that need two entries of one colour
// copy one over the other. Every pixel starts at entry 0.
screen grey_ramp() {
  screen s;
  for (int i = 0; i < 256; ++i)
    s.dac[i] = {uint8_t(i % 64), uint8_t((i / 4) % 64), uint8_t(63 - i % 64)};
  return s;
}

}  // namespace

// Checks the running total at each frame, not the single delays, because rounding must not pile
// up. One refresh alone rounds to 1 hundredth, so 300 delays rounded one by one would add up to
// 300, while 300 refreshes last 428.
TEST(gif_recorder, delays_add_up_to_the_refresh_times) {
  struct Case {
    const char* name;
    std::vector<int64_t> retraces;
    int64_t end;
  };
  std::vector<int64_t> every;
  for (int64_t r = 0; r < 300; ++r) every.push_back(r);
  const Case cases[] = {
      {"every retrace for 300 frames", every, 300},
      {"retraces skipped", {0, 1, 2, 5, 6}, 7},
      {"a first frame after the start", {40, 41, 42, 100, 101}, 103},
      {"a last frame that shows long", {0, 1, 2}, 900},
  };
  for (const Case& c : cases) {
    std::string path = temp_path(".gif");
    std::string why;
    auto r = make_gif_recorder(path, why);
    ASSERT_TRUE(r) << why;
    screen s = grey_ramp();
    for (size_t k = 0; k < c.retraces.size(); ++k) {
      s.pixels[k] = 1;  // one new pixel a frame, so that every frame is written
      r->frame(c.retraces[k], s.pixels, s.dac);
    }
    r->finish(c.end);
    // The recorder is destroyed before the file is opened for reading.
    r.reset();

    gif_file g = slurp(path);
    ASSERT_TRUE(g) << c.name;
    ASSERT_EQ(g->ImageCount, int(c.retraces.size())) << c.name;
    int64_t shown = 0;
    for (size_t k = 0; k < c.retraces.size(); ++k) {
      // Frame k must start at its distance from the first frame, whatever retrace that was. In the
      // case that starts at 40, the frame at 100 is 60 refreshes on and starts at hundredth 86.
      ASSERT_EQ(shown, round100(c.retraces[k] - c.retraces[0])) << c.name << ", frame " << k;
      shown += control(g.get(), int(k)).DelayTime;
    }
    // The last frame stays until the end of the run, so the end has to be given to finish(): 103 -
    // 40 = 63 refreshes, or 90 hundredths.
    EXPECT_EQ(shown, round100(c.end - c.retraces[0])) << c.name;
    std::remove(path.c_str());
  }
}

TEST(gif_recorder, at_half_rate_frames_are_two_refreshes_apart_and_no_delay_is_under_two) {
  struct Case {
    const char* name;
    std::vector<int64_t> presented;
    int64_t end;
    // The retraces expected in the file. The distance is counted from the last frame taken, not
    // from even retraces: with 0, 1, 3, 4, 5 presented, 1 is too close to 0 and 4 too close to 3,
    // which leaves 0, 3 and 5.
    std::vector<int64_t> taken;
  };
  std::vector<int64_t> every, every_other;
  for (int64_t r = 0; r < 300; ++r) every.push_back(r);
  for (int64_t r = 0; r < 300; r += 2) every_other.push_back(r);
  const Case cases[] = {
      {"every retrace for 300 frames", every, 300, every_other},
      {"retraces skipped", {0, 1, 3, 4, 5, 8, 9, 10}, 11, {0, 3, 5, 8, 10}},
      {"a first frame after the start", {41, 42, 43, 44, 45}, 46, {41, 43, 45}},
      {"one frame", {7}, 8, {7}},
  };
  for (const Case& c : cases) {
    std::string path = temp_path(".gif");
    std::string why;
    auto r = make_gif_recorder(path, why, record_rate::half);
    ASSERT_TRUE(r) << why;
    std::vector<shot> taken;
    shot f{0, grey_ramp()};
    for (int64_t retrace : c.presented) {
      f.retrace = retrace;
      // Pixels pile up in f, so a frame that is taken also shows what the frames left out before
      // it had drawn, and its image must cover both.
      f.s.put(int(retrace % 320), int(retrace / 320), 1);  // every frame draws something new
      r->frame(f.retrace, f.s.pixels, f.s.dac);
      // Copies the frame as it stands now, before the next retrace draws on it.
      if (std::find(c.taken.begin(), c.taken.end(), retrace) != c.taken.end()) taken.push_back(f);
    }
    EXPECT_TRUE(r->finish(c.end)) << c.name;
    r.reset();

    gif_file g = slurp(path);
    ASSERT_TRUE(g) << c.name;
    ASSERT_EQ(g->ImageCount, int(c.taken.size())) << c.name;
    int64_t shown = 0;
    for (size_t k = 0; k < c.taken.size(); ++k) {
      EXPECT_EQ(shown, round100(c.taken[k] - c.taken[0])) << c.name << ", image " << k;
      // Two refreshes are about 2.85 hundredths, so frames that far apart get delays of 2 or 3.
      // Single refreshes would give some delays of 1.
      EXPECT_GE(control(g.get(), int(k)).DelayTime, 2) << c.name << ", image " << k;
      shown += control(g.get(), int(k)).DelayTime;
    }
    // The last image may have just one refresh left, and its delay is still at least 2. From 41 to
    // 45 is 6 hundredths and the run ends at 7, so the image lasts to 8, one over. With the last
    // frame at 10 and the end at 11, the times are 14 and 16 and nothing is over.
    int64_t over = shown - round100(c.end - c.taken[0]);
    EXPECT_TRUE(over == 0 || over == 1) << c.name << ": " << over << " hundredths over the run";
    expect_frames_come_back(path, taken);
    std::remove(path.c_str());
  }
}

TEST(gif_recorder, a_frame_longer_than_the_delay_field_goes_on_in_invisible_frames) {
  std::string path = temp_path(".gif");
  std::vector<shot> shots(2);
  shots[0] = {0, grey_ramp()};
  shots[1] = {1, grey_ramp()};
  shots[1].s.put(5, 5, 9);
  const int64_t end = 2 + 100'000;  // 23 minutes: more than 65,535 hundredths
  record(path, shots, end);

  gif_file g = slurp(path);
  ASSERT_TRUE(g);
  // The second frame starts at hundredth 1 and the run ends at 142,684, so it lasts 142,683. Two
  // full delays cover 131,070 of that and a third image takes the rest; with the first frame that
  // makes four.
  EXPECT_EQ(g->ImageCount, 4);
  for (int i = 0; i < g->ImageCount; ++i) EXPECT_LE(control(g.get(), i).DelayTime, 65535) << i;
  EXPECT_EQ(total_delay(g.get()), round100(end));
  // All four images are drawn by then, so the ones that only carry time must leave the second
  // frame's picture as it was.
  EXPECT_EQ(differences(composed_at(g.get(), round100(end)), shots[1].s, "at the end"), 0);
}

TEST(gif_recorder, a_frame_that_shows_nothing_new_lengthens_the_one_before) {
  std::string path = temp_path(".gif");
  std::vector<shot> shots(5);
  shots[0] = {0, grey_ramp()};
  shots[0].s.put(10, 10, 7);
  shots[0].s.dac[8] = shots[0].s.dac[7];
  shots[1] = {1, shots[0].s};  // the very same
  shots[2] = {2, shots[0].s};
  shots[2].s.put(10, 10, 8);  // another entry of the same colour
  shots[3] = {3, shots[2].s};
  shots[3].s.dac[200] = {1, 2, 3};  // an entry no pixel shows
  shots[4] = {4, shots[3].s};
  shots[4].s.put(11, 10, 7);
  record(path, shots, 5);

  gif_file g = slurp(path);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->ImageCount, 2);
  // What counts is the colour on show, not the index or the DAC entry behind it, so shots 1 to 3
  // add no image. The first image lasts four refreshes, 6 hundredths, and the second runs from 6
  // to 7.
  EXPECT_EQ(control(g.get(), 0).DelayTime, round100(4));
  EXPECT_EQ(control(g.get(), 1).DelayTime, round100(5) - round100(4));
  expect_frames_come_back(path, shots);
}

TEST(gif_recorder, each_image_is_the_smallest_rectangle_that_changed) {
  screen base = grey_ramp();
  for (int y = 50; y < 60; ++y)
    for (int x = 100; x < 110; ++x) base.put(x, y, 7);
  // Entries 7 and 8 now look the same, so a later case can change a pixel's index without changing
  // its colour.
  base.dac[8] = base.dac[7];
  struct Case {
    const char* name;
    void (*change)(screen&);
    int left, top, width, height;  // width 0: nothing changed, no image
  };
  const Case cases[] = {
      {"one pixel", [](screen& s) { s.put(13, 17, 1); }, 13, 17, 1, 1},
      {"two far pixels",
       [](screen& s) {
         // Columns 5 to 300 and rows 6 to 190, both ends counted, give 296 by 185.
         s.put(300, 6, 1);
         s.put(5, 190, 2);
       },
       5, 6, 296, 185},
      {"the corners",
       [](screen& s) {
         s.put(0, 0, 1);
         s.put(319, 199, 2);
       },
       0, 0, 320, 200},
      {"an entry the block shows recoloured",
       [](screen& s) {
         s.dac[7] = {1, 2, 3};
       },
       100, 50, 10, 10},
      {"recoloured and a pixel drawn",
       [](screen& s) {
         // Flipping the lowest bit turns red from 7 to 6, so the whole block changes colour. Its
         // columns 100 to 109 and rows 50 to 59, joined with the pixel at (0, 199), span 110 by
         // 150.
         s.dac[7].red ^= 1;
         s.put(0, 199, 1);
       },
       0, 50, 110, 150},
      {"a pixel of the same colour", [](screen& s) { s.put(104, 55, 8); }, 0, 0, 0, 0},
      {"an entry no pixel shows recoloured",
       [](screen& s) {
         s.dac[99] = {1, 2, 3};
       },
       0, 0, 0, 0},
      {"bytes past the visible end",
       [](screen& s) {
         s.pixels[64000] = 5;
         s.pixels[65535] = 6;
       },
       0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    std::string path = temp_path(".gif");
    // Both frames start from the same base and the case alters the second, so the second image
    // holds just that change.
    std::vector<shot> shots{{0, base}, {1, base}};
    c.change(shots[1].s);
    record(path, shots, 2);
    gif_file g = slurp(path);
    ASSERT_TRUE(g) << c.name;
    ASSERT_EQ(g->ImageCount, c.width ? 2 : 1) << c.name;
    EXPECT_EQ(g->SavedImages[0].ImageDesc.Width, 320) << c.name;  // the first frame is whole
    EXPECT_EQ(g->SavedImages[0].ImageDesc.Height, 200) << c.name;
    if (c.width) {
      const GifImageDesc& d = g->SavedImages[1].ImageDesc;
      EXPECT_EQ(d.Left, c.left) << c.name;
      EXPECT_EQ(d.Top, c.top) << c.name;
      EXPECT_EQ(d.Width, c.width) << c.name;
      EXPECT_EQ(d.Height, c.height) << c.name;
    }
    expect_frames_come_back(path, shots);
    std::remove(path.c_str());
  }
}

TEST(gif_recorder, a_local_colour_table_comes_only_where_the_global_one_shows_wrong_colours) {
  // The global table is the first frame's palette; an image needs its own when an entry it draws
  // has another colour now.
  struct Step {
    const char* name;
    void (*change)(screen&);
    bool local;
  };
  // Each step builds on the one before, so their order matters. Entry 7 stays recoloured from the
  // second step to the fourth, yet the fourth needs no local table: it draws entry 1, which the
  // global table still shows rightly.
  const Step steps[] = {
      {"a pixel moves, the palette as at first", [](screen& s) { s.put(1, 1, 7); }, false},
      {"the entry of that pixel changes",
       [](screen& s) {
         s.dac[7] = {63, 0, 0};
       },
       true},
      {"the same palette, that entry drawn again", [](screen& s) { s.put(2, 2, 7); }, true},
      {"the same palette, an entry as at first drawn", [](screen& s) { s.put(3, 3, 1); }, false},
      {"the entry back to its first colour", [](screen& s) { s.dac[7] = grey_ramp().dac[7]; },
       false},
  };
  std::vector<shot> shots{{0, grey_ramp()}};
  for (const Step& step : steps) {
    // Copies the last screen before push_back, which may move the vector's elements. The vector's
    // size serves as the retrace, so the frames are consecutive.
    shot next{int64_t(shots.size()), shots.back().s};
    step.change(next.s);
    shots.push_back(next);
  }
  std::string path = temp_path(".gif");
  record(path, shots, int64_t(shots.size()));
  gif_file g = slurp(path);
  ASSERT_TRUE(g);
  // Each step changes a colour on show, so each makes an image, and step i is image i + 1.
  ASSERT_EQ(g->ImageCount, int(std::size(steps)) + 1);
  ASSERT_TRUE(g->SColorMap);
  EXPECT_EQ(g->SavedImages[0].ImageDesc.ColorMap, nullptr);
  for (size_t i = 0; i < std::size(steps); ++i)
    EXPECT_EQ(g->SavedImages[i + 1].ImageDesc.ColorMap != nullptr, steps[i].local) << steps[i].name;
  expect_frames_come_back(path, shots);
}

// A show of everything at once: noise over the whole screen, stars, palette changes, frames that
// use all 256 entries (no index is left for transparency), retraces skipped, frames unchanged.
std::vector<shot> busy_show() {
  lcg random{12345};
  std::vector<shot> shots;
  shot f{0, grey_ramp()};
  for (size_t i = 0; i < visible_bytes; ++i) f.s.pixels[i] = uint8_t(random.next(256));
  shots.push_back(f);
  for (int k = 1; k < 60; ++k) {
    // Every seventh frame comes four refreshes after the one before instead of one. With eight
    // such frames among the 59, the last retrace is 83, so a run may end at 100.
    f.retrace += 1 + (k % 7 == 0 ? 3 : 0);
    switch (k % 5) {
      case 0:  // stars
        for (int n = 0; n < 100; ++n)
          f.s.pixels[random.next(visible_bytes)] = uint8_t(random.next(4));
        break;
      case 1:  // a palette step
        for (int n = 0; n < 3; ++n)
          f.s.dac[random.next(256)] = {uint8_t(random.next(64)), uint8_t(random.next(64)),
                                       uint8_t(random.next(64))};
        break;
      case 2:  // a row of every entry, moved on by one
        // The index wraps at 256 and the row is 320 pixels wide, so it holds every entry, whatever
        // k is.
        for (int x = 0; x < screen_width; ++x) f.s.put(x, 100, uint8_t(x + k));
        break;
      case 3:  // nothing new
        break;
      default:  // a small sprite of few entries
        // x ^ y runs from 0 to 7, so the sprite uses entries 240 to 247. It moves right with k,
        // reaching column 266 at most.
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) f.s.put(200 + k + x, 20 + y, uint8_t(240 + (x ^ y)));
        break;
    }
    // Pushed for the unchanged frames too, so the recorder has to deal with them itself.
    shots.push_back(f);
  }
  return shots;
}

TEST(gif_recorder, composing_the_images_gives_back_every_frame) {
  std::vector<shot> shots = busy_show();
  std::string path = temp_path(".gif");
  record(path, shots, shots.back().retrace + 1);
  expect_frames_come_back(path, shots);
  gif_file g = slurp(path);
  ASSERT_TRUE(g);
  EXPECT_EQ(total_delay(g.get()), round100(shots.back().retrace + 1));
  int opaque = 0;  // images that left no index free for "as before"
  // Counts images without a transparent index. Were there none, the comparison above would pass
  // without having tried that path.
  for (int i = 1; i < g->ImageCount; ++i) opaque += control(g.get(), i).TransparentColor < 0;
  EXPECT_GT(opaque, 0);
}

TEST(gif_recorder, the_same_frames_make_the_same_bytes) {
  std::vector<shot> shots = busy_show();
  std::string a = temp_path(".a.gif"), b = temp_path(".b.gif");
  record(a, shots, 100);
  record(b, shots, 100);
  std::string first = bytes_of(a);
  // Guards against two empty files, which would be equal too. The comparison below is inside
  // EXPECT_TRUE so that a failure doesn't print both files.
  EXPECT_GT(first.size(), 1000u);
  EXPECT_TRUE(first == bytes_of(b));
}

TEST(gif_recorder, the_file_is_a_looping_gif89a_of_the_screen) {
  std::string path = temp_path(".gif");
  record(path, {{0, grey_ramp()}}, 1);
  std::string bytes = bytes_of(path);
  EXPECT_EQ(bytes.substr(0, 6), "GIF89a");
  const char loop[] = "\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00";
  // The block contains zero bytes, so its length is given; a string made from the bare pointer
  // would stop at the first of them. The - 1 drops the terminator that the literal adds.
  EXPECT_NE(bytes.find(std::string(loop, sizeof loop - 1)), std::string::npos);
  gif_file g = slurp(path);
  ASSERT_TRUE(g);
  EXPECT_EQ(g->SWidth, 320);
  EXPECT_EQ(g->SHeight, 200);
  EXPECT_EQ(g->ImageCount, 1);
}

TEST(gif_recorder, a_run_that_shows_nothing_leaves_one_dark_frame_as_long_as_the_run) {
  std::string path = temp_path(".gif");
  record(path, {}, 50);
  gif_file g = slurp(path);
  ASSERT_TRUE(g);
  ASSERT_EQ(g->ImageCount, 1);
  EXPECT_EQ(total_delay(g.get()), round100(50));
  // Entry 0 everywhere and a zeroed DAC: the screen before anything has been set.
  screen dark;
  EXPECT_EQ(differences(composed_at(g.get(), 0), dark, "the dark frame"), 0);
}

TEST(gif_recorder, a_file_that_cannot_be_made_is_refused_with_the_reason) {
  struct Case {
    const char* name;
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {"missing folder", "/nonexistent/dir/show.gif", "No such file or directory"},
      {"a folder", ::testing::TempDir(), "Is a directory"},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_EQ(make_gif_recorder(c.path, why), nullptr) << c.name;
    EXPECT_EQ(why, c.reason) << c.name;
  }
}

TEST(gif_recorder, a_write_error_is_said_once_and_recording_stops) {
  // /dev/full can be opened but refuses every write, so the recorder is made and the error comes
  // later, while frames are written.
  std::vector<shot> shots = busy_show();  // the noise alone fills more than one buffer
  std::string why;
  auto r = make_gif_recorder("/dev/full", why);
  ASSERT_TRUE(r) << why;
  ::testing::internal::CaptureStderr();
  for (const shot& f : shots) r->frame(f.retrace, f.s.pixels, f.s.dac);
  EXPECT_FALSE(r->finish(100));
  // Destroyed while stderr is still captured, so a message from the destructor would be counted as
  // well.
  r.reset();
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("/dev/full: No space left on device"), std::string::npos) << said;
  // The first line break is the last character, so exactly one line was printed.
  EXPECT_EQ(said.find('\n'), said.size() - 1) << said;
}

TEST(png_writer, writes_the_pixels_through_the_colours) {
  std::vector<uint8_t> pixels(visible_bytes);
  // Adding the row number shifts the pattern from row to row, so rows that are swapped or offset
  // show up.
  for (size_t i = 0; i < visible_bytes; ++i) pixels[i] = uint8_t(i * 7 + i / 320);
  uint32_t colours[256];
  for (uint32_t i = 0; i < 256; ++i)
    colours[i] = 0xFF000000u | i << 16 | (255 - i) << 8 | (i * 3 & 0xFF);
  std::string path = temp_path(".png"), why;
  ASSERT_TRUE(write_png(path, pixels.data(), colours, why)) << why;

  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  EXPECT_EQ(image.width, 320u);
  EXPECT_EQ(image.height, 200u);
  image.format = PNG_FORMAT_RGB;
  // The size follows from the format, so the format has to be set first. Three bytes a pixel make
  // 192,000 here.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  ASSERT_EQ(rgb.size(), visible_bytes * 3);
  for (size_t i = 0; i < visible_bytes; ++i) {
    uint32_t c = colours[pixels[i]];
    uint32_t got = uint32_t(rgb[3 * i]) << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2];
    // The colours carry 0xFF in the top byte, which isn't part of the RGB read back, so it is
    // masked off.
    ASSERT_EQ(got, c & 0xFFFFFF) << "pixel " << i;
  }
  std::remove(path.c_str());
}

// A screenshot larger than the stream's buffer fails inside the encoder: the reason is still the
// system's, not the encoder's own words.
TEST(png_writer, a_write_that_fails_inside_the_encoder_gives_the_systems_reason) {
  std::vector<uint8_t> rgb(size_t(1600) * 1200 * 3);
  uint32_t state = 1;
  // Noise hardly compresses, so the encoded picture stays far above the 64 KiB buffer and has to
  // be written out while encoding is still under way.
  for (uint8_t& b : rgb) b = uint8_t((state = state * 1664525u + 1013904223u) >> 24);
  FILE* full = std::fopen("/dev/full", "wb");
  ASSERT_TRUE(full);
  // Fixes the buffer size, so that the point of failure doesn't hang on the library's default. It
  // has to come before any other use of the stream.
  std::setvbuf(full, nullptr, _IOFBF, 1 << 16);
  std::string why;
  EXPECT_FALSE(encode_png(full, rgb.data(), 1600, 1200, why));
  EXPECT_EQ(why, "No space left on device");
  std::fclose(full);
}

TEST(png_writer, a_file_that_cannot_be_made_gives_the_reason) {
  std::vector<uint8_t> pixels(visible_bytes);
  uint32_t colours[256] = {};
  std::string why;
  EXPECT_FALSE(write_png("/nonexistent/dir/shot.png", pixels.data(), colours, why));
  EXPECT_EQ(why, "No such file or directory");
  // The same `why` is used again, so the old reason must be replaced. A blank picture compresses
  // to little, so this error may come as late as the last flush.
  EXPECT_FALSE(write_png("/dev/full", pixels.data(), colours, why));
  EXPECT_EQ(why, "No space left on device");
}
