// SPDX-License-Identifier: MIT
// Palette effects, checked against the DAC's own entries after each call and, for the rotations,
// after each step while the call runs.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "adapter/dac.h"
#include "board/clock.h"
#include "intro.h"
#include "machine/machine.h"
#include "machine/power.h"

namespace {

constexpr int entries = 256;

struct levels {
  int16_t r[entries], g[entries], b[entries];
};

// Distinct values per channel, so that a swapped channel or a skipped entry shows.
levels distinct() {
  levels p;
  for (int i = 0; i < entries; ++i) {
    p.r[i] = int16_t(i % 64);
    p.g[i] = int16_t((i * 3 + 1) % 64);
    p.b[i] = int16_t((i * 7 + 2) % 64);
  }
  return p;
}

levels filled(int16_t v) {
  levels p;
  for (int i = 0; i < entries; ++i) p.r[i] = p.g[i] = p.b[i] = v;
  return p;
}

::testing::AssertionResult dac_holds(const levels& got, const levels& want) {
  for (int i = 0; i < entries; ++i) {
    if (got.r[i] != want.r[i] || got.g[i] != want.g[i] || got.b[i] != want.b[i])
      return ::testing::AssertionFailure()
             << "entry " << i << " is (" << got.r[i] << ", " << got.g[i] << ", " << got.b[i]
             << "), want (" << want.r[i] << ", " << want.g[i] << ", " << want.b[i] << ")";
  }
  return ::testing::AssertionSuccess();
}

levels dac_now() {
  const host::dac_entry* e = host::dac_entries();
  levels now;
  for (int i = 0; i < entries; ++i) {
    now.r[i] = e[i].red;
    now.g[i] = e[i].green;
    now.b[i] = e[i].blue;
  }
  return now;
}

::testing::AssertionResult dac_holds(const levels& want) { return dac_holds(dac_now(), want); }

class palette_effects : public ::testing::Test {
 protected:
  void SetUp() override {
    host::settings s;
    s.clock = host::clock_kind::virtual_time;
    host::power_on(s);
    for (int16_t i = 0; i < entries; ++i) intro::pal(i, start.r[i], start.g[i], start.b[i]);
  }

  const levels start = distinct();
};

TEST_F(palette_effects, every_rotation_ends_with_the_palette_it_started_with) {
  struct rotation {
    const char* name;
    void (*rotate)(int16_t);
  };
  const rotation rotations[] = {
      {"palrotater", intro::palrotater},
      {"palrotateg", intro::palrotateg},
      {"palrotateb", intro::palrotateb},
  };
  // -1 makes no step, 0 one step, 63 takes each component through all 64 levels.
  const int16_t counts[] = {-1, 0, 5, 63};
  for (const rotation& rot : rotations) {
    for (int16_t anzahl : counts) {
      rot.rotate(anzahl);
      EXPECT_TRUE(dac_holds(start)) << rot.name << "(" << anzahl << ")";
    }
  }
}

// The DAC after each pass over all 256 entries, taken as entry 255 is written.
std::vector<levels> passes_seen;

void take_pass(uint8_t entry) {
  if (entry != 255) return;
  passes_seen.push_back(dac_now());
}

// While a rotation runs, each step adds one to its component of every entry (63 becomes 0) and
// leaves the other two; the pass after the last step puts the saved component back.
TEST_F(palette_effects, each_rotation_step_adds_one_to_its_component_only) {
  struct rotation {
    const char* name;
    void (*rotate)(int16_t);
    int16_t (levels::*component)[entries];
  };
  const rotation rotations[] = {
      {"palrotater", intro::palrotater, &levels::r},
      {"palrotateg", intro::palrotateg, &levels::g},
      {"palrotateb", intro::palrotateb, &levels::b},
  };
  const int16_t counts[] = {-1, 0, 1, 63, 64};
  host::dac_watch_entries(take_pass);
  for (const rotation& rot : rotations) {
    for (int16_t anzahl : counts) {
      passes_seen.clear();
      rot.rotate(anzahl);
      int steps = anzahl < 0 ? 0 : anzahl + 1;
      ASSERT_EQ(passes_seen.size(), size_t(steps + 1)) << rot.name << "(" << anzahl << ")";
      for (int step = 1; step <= steps; ++step) {
        levels want = start;
        for (int i = 0; i < entries; ++i)
          (want.*rot.component)[i] = int16_t(((want.*rot.component)[i] + step) % 64);
        EXPECT_TRUE(dac_holds(passes_seen[step - 1], want))
            << rot.name << "(" << anzahl << ") after step " << step;
      }
      EXPECT_TRUE(dac_holds(passes_seen.back(), start))
          << rot.name << "(" << anzahl << ") restored";
    }
  }
}

TEST_F(palette_effects, fade_reaches_a_target_above_and_below_exactly) {
  levels target;
  for (int i = 0; i < entries; ++i) {
    target.r[i] = int16_t(63 - i % 64);
    target.g[i] = int16_t((i * 5) % 64);
    target.b[i] = int16_t(i % 2 ? 63 : 0);
  }
  intro::fadetopal(target.r, target.g, target.b);
  EXPECT_TRUE(dac_holds(target));
}

TEST_F(palette_effects, fade_to_the_palette_itself_changes_nothing) {
  intro::fadetopal(start.r, start.g, start.b);
  EXPECT_TRUE(dac_holds(start));
}

// A target the six-bit DAC cannot hold ends the fade at the nearest level instead of never.
TEST_F(palette_effects, fade_to_an_unreachable_target_ends_at_the_nearest_level) {
  struct row {
    const char* name;
    int16_t target, level;
  };
  const row rows[] = {
      {"just above 63", 70, 63},
      {"just below 0", -5, 0},
      {"largest int16", 32767, 63},
      {"smallest int16", -32768, 0},
  };
  for (const row& c : rows) {
    const levels target = filled(c.target);
    intro::fadetopal(target.r, target.g, target.b);
    EXPECT_TRUE(dac_holds(filled(c.level))) << c.name;
  }
}

TEST_F(palette_effects, fade_down_ends_black) {
  intro::palfadedown();
  EXPECT_TRUE(dac_holds(filled(0)));
  intro::palfadedown();  // already black: one pass, and it returns
  EXPECT_TRUE(dac_holds(filled(0)));
}

TEST_F(palette_effects, saved_palette_survives_a_fade_down_and_back) {
  levels saved = filled(-1);
  intro::savepal(saved.r, saved.g, saved.b);
  for (int i = 0; i < entries; ++i) {
    ASSERT_EQ(saved.r[i], start.r[i]) << "red of entry " << i;
    ASSERT_EQ(saved.g[i], start.g[i]) << "green of entry " << i;
    ASSERT_EQ(saved.b[i], start.b[i]) << "blue of entry " << i;
  }
  intro::palfadedown();
  ASSERT_TRUE(dac_holds(filled(0)));
  intro::fadetopal(saved.r, saved.g, saved.b);
  EXPECT_TRUE(dac_holds(start));
}

TEST_F(palette_effects, setsavepal_writes_every_entry) {
  levels target;
  for (int i = 0; i < entries; ++i) {
    target.r[i] = int16_t((i * 5 + 3) % 64);
    target.g[i] = int16_t((i * 11) % 64);
    target.b[i] = int16_t(63 - i % 64);
  }
  intro::setsavepal(target.r, target.g, target.b);
  EXPECT_TRUE(dac_holds(target));
}

TEST_F(palette_effects, setsavepal_keeps_the_low_six_bits) {
  struct row {
    const char* name;
    int16_t value, level;
  };
  const row rows[] = {
      {"64 + 1", 65, 1},
      {"64", 64, 0},
      {"minus 1, low byte FFh", -1, 63},
      {"1C5h, low byte C5h", 0x1C5, 5},
  };
  for (const row& c : rows) {
    const levels values = filled(c.value);
    intro::setsavepal(values.r, values.g, values.b);
    EXPECT_TRUE(dac_holds(filled(c.level))) << c.name;
  }
}

}  // namespace

// The ports take a bus cycle each, as on the card: a fade from black to a picture's palette and
// back lasts as long as it did there and is seen over many refreshes, at either clock; a long
// rotation lasts seconds, not none.
TEST(palette_effect_time, a_fade_is_seen_over_many_refreshes_at_either_clock) {
  for (host::clock_kind clock : {host::clock_kind::virtual_time, host::clock_kind::real}) {
    const char* name = clock == host::clock_kind::real ? "real clock" : "virtual clock";
    host::settings s;
    s.display = host::display_kind::headless;
    s.clock = clock;
    host::power_on(s);
    intro::vga();
    const levels black = filled(0), picture = distinct();
    intro::setsavepal(black.r, black.g, black.b);
    int64_t before = host::frames_presented();
    double start_s = double(host::clock_now()) / double(host::dot_clock_hz);
    intro::fadetopal(picture.r, picture.g, picture.b);
    intro::palfadedown();
    double took_s = double(host::clock_now()) / double(host::dot_clock_hz) - start_s;
    EXPECT_TRUE(dac_holds(black)) << name;
    // 64 passes up and 64 down of 256 entries, 13 port accesses each: about 0.2 s of bus time.
    EXPECT_GE(took_s, 0.2) << name;
    EXPECT_GE(host::frames_presented() - before, 8 + 8) << name;
  }
}

TEST(palette_effect_time, a_rotation_of_512_steps_lasts_seconds_at_the_virtual_clock) {
  host::settings s;
  s.clock = host::clock_kind::virtual_time;
  host::power_on(s);
  host::dots start = host::clock_now();
  intro::palrotater(511);
  double took_s = double(host::clock_now() - start) / double(host::dot_clock_hz);
  EXPECT_GT(took_s, 1.0);
  EXPECT_LT(took_s, 2.0);
}
