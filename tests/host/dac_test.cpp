// SPDX-License-Identifier: MIT
#include "adapter/dac.h"

#include <gtest/gtest.h>

#include "dac_levels.h"
#include "host/ports.h"
#include "machine/machine.h"
#include "machine_fixture.h"

using namespace host;

using dac_test = machine_test;

TEST_F(dac_test, write_index_advances_after_blue_and_wraps) {
  outportb(dac_write_index, 255);
  // Each data write sets one level, in the order red, green, blue, and the third moves the index
  // on: 1, 2, 3 fill entry 255 and 4, 5, 6 the entry after it.
  for (uint8_t v : {1, 2, 3, 4, 5, 6}) outportb(dac_data, v);
  const dac_entry* e = dac_entries();
  EXPECT_EQ(e[255].red, 1);
  EXPECT_EQ(e[255].green, 2);
  EXPECT_EQ(e[255].blue, 3);
  EXPECT_EQ(e[0].red, 4);  // the index register is eight bits
  EXPECT_EQ(e[0].green, 5);
  EXPECT_EQ(e[0].blue, 6);
}

TEST_F(dac_test, read_index_gives_red_green_blue_then_the_next_entry) {
  outportb(dac_write_index, 10);
  for (uint8_t v : {7, 8, 9, 10, 11, 12}) outportb(dac_data, v);
  // The writes have run past entries 10 and 11, so reading needs its own start; the six reads then
  // cross from entry 10 into 11.
  outportb(dac_read_index, 10);
  for (int v : {7, 8, 9, 10, 11, 12}) EXPECT_EQ(inportb(dac_data), v);
}

TEST_F(dac_test, setting_an_index_restarts_at_red) {
  outportb(dac_write_index, 20);
  outportb(dac_data, 30);
  outportb(dac_write_index, 20);  // the green that would have come next goes to red instead
  outportb(dac_data, 31);
  outportb(dac_read_index, 20);
  EXPECT_EQ(inportb(dac_data), 31);
  // This takes the green, so blue would come next; setting the read index again must bring back
  // the red, 31.
  inportb(dac_data);
  outportb(dac_read_index, 20);
  EXPECT_EQ(inportb(dac_data), 31);
}

TEST_F(dac_test, every_byte_keeps_its_low_six_bits) {
  for (int v = 0; v < 256; ++v) {
    outportb(dac_write_index, 40);
    outportb(dac_data, uint8_t(v));
    outportb(dac_data, uint8_t(255 - v));
    // The three levels differ, so a mix-up of components would show: for v = 200 the bytes 200, 55
    // and 157 read back as 8, 55 and 29.
    outportb(dac_data, uint8_t(v ^ 0x55));
    outportb(dac_read_index, 40);
    ASSERT_EQ(inportb(dac_data), v & 63) << "red " << v;
    ASSERT_EQ(inportb(dac_data), (255 - v) & 63) << "green " << v;
    ASSERT_EQ(inportb(dac_data), (v ^ 0x55) & 63) << "blue " << v;
  }
}

TEST_F(dac_test, presented_colours_spread_six_bits_over_eight) {
  for (int v = 0; v < 64; ++v) {
    outportb(dac_write_index, uint8_t(v));
    outportb(dac_data, uint8_t(v));
    outportb(dac_data, 0);
    // Blue falls as red rises, so the two ends of the ramp tell which byte of the packed colour
    // holds which: red in bits 16 to 23, blue in the lowest eight.
    outportb(dac_data, uint8_t(63 - v));
  }
  uint32_t colours[256];
  dac_colours(colours);
  EXPECT_EQ(colours[0], 0xFF0000FFu);  // red 0, blue 63
  EXPECT_EQ(colours[63], 0xFFFF0000u);
  for (int v = 0; v < 64; ++v) {
    uint32_t red = (colours[v] >> 16) & 0xFF;
    EXPECT_EQ(red, screen_level[v]) << v;
  }
}

// Writes entry `i` through the ports.
void write_entry(uint8_t i, dac_entry e) {
  // Setting the index first makes the three levels land on red, green and blue, even after a
  // half-written entry.
  outportb(dac_write_index, i);
  for (uint8_t level : {e.red, e.green, e.blue}) outportb(dac_data, level);
}

// The presenters convert the palette again only when the counter has moved: every change must
// move it, and a write that leaves a level as it was should not.
TEST_F(dac_test, the_change_counter_moves_with_every_change_and_only_then) {
  struct Case {
    const char* name;
    void (*act)();
    bool moves;
  };
  // Each writing case has an entry of its own and counts on the levels it holds at the start, such
  // as 42, 42, 42 in entry 7.
  const Case cases[] = {
      {"a new red",
       [] {
         write_entry(5, {1, 0, 42});
       },
       true},
      {"a new blue after the same red and green",
       [] {
         write_entry(6, {42, 21, 1});
       },
       true},
      {"the same three levels",
       [] {
         write_entry(7, {42, 42, 42});
       },
       false},
      {"the same levels with high bits set",
       [] {
         // 0xC0 | 21 is 213 and 0x40 | 21 is 85; the low six bits of both are 21, so nothing
         // changes.
         write_entry(8, {0xC0 | 21, 21, 0x40 | 21});
       },
       false},
      {"a read", [] { outportb(dac_read_index, 9), inportb(dac_data); }, false},
      {"the default palette loaded", [] { dac_load_default_palette(); }, true},
  };
  // The cases share one machine and run in order: the palette load comes after entries 5 and 6
  // have been altered, so it has levels to put back.
  for (const Case& c : cases) {
    uint64_t before = dac_generation();
    c.act();
    // Only whether the counter moved is compared, not by how much, since one case may make several
    // port writes.
    EXPECT_EQ(dac_generation() != before, c.moves) << c.name;
  }
}

TEST(default_palette, is_the_standard_mode_13h_palette) {
  // No level is negative, so a sum of 0 means all three are 0.
  EXPECT_EQ(default_palette[0].red + default_palette[0].green + default_palette[0].blue, 0);
  EXPECT_EQ(default_palette[1].blue, 42);
  EXPECT_EQ(default_palette[15].red, 63);
  EXPECT_EQ(default_palette[31].green, 63);
  EXPECT_EQ(default_palette[32].blue, 63);
  EXPECT_EQ(default_palette[33].red, 16);
  EXPECT_EQ(default_palette[40].red, 63);
  EXPECT_EQ(default_palette[247].blue, 16);
  EXPECT_EQ(default_palette[255].red, 0);
}
