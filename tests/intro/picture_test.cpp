// SPDX-License-Identifier: MIT
// The picture loader against files of every telling length, checked byte by byte in the video
// window and entry by entry in the DAC.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "adapter/dac.h"
#include "adapter/video_mode.h"
#include "host/vga.h"
#include "intro.h"
#include "machine/machine.h"
#include "machine_fixture.h"
#include "test_files.h"

namespace {

constexpr size_t header_bytes = 32;
constexpr size_t pixels_start = 800;
constexpr size_t full_screen_file = pixels_start + host::visible_bytes;
constexpr size_t window = host::video_window_size;
constexpr uint8_t untouched = 0xA5;  // what the window holds before the load
constexpr host::dac_entry untouched_entry{61, 62, 63};

// The byte at `p` of every test picture. The header is junk that must not be read; the palette
// holds every value 0-255 in each channel, red = entry, green = 255 - entry, blue spread; the
// pixels never repeat at a distance of 65,536, so an overwrite from the start shows.
uint8_t file_byte(size_t p) {
  if (p < header_bytes) return 0xEE;
  if (p < pixels_start) {
    size_t entry = (p - header_bytes) / 3, channel = (p - header_bytes) % 3;
    return uint8_t(channel == 0 ? entry : channel == 1 ? 255 - entry : entry * 7 + 3);
  }
  return uint8_t((uint32_t(p) * 2654435761u) >> 24);
}

std::string picture_of(size_t size) {
  std::string bytes(size, '\0');
  for (size_t p = 0; p < size; ++p) bytes[p] = char(file_byte(p));
  return bytes;
}

// What offset `i` holds after loading a file of `size` bytes: the last pixel stored there.
uint8_t expected_pixel(size_t size, size_t i) {
  size_t pixels = size > pixels_start ? size - pixels_start : 0;
  size_t last = i;
  if (last >= pixels) return untouched;
  while (last + window < pixels) last += window;
  return file_byte(pixels_start + last);
}

uint8_t expected_level(size_t size, int entry, int channel) {
  size_t p = header_bytes + size_t(3 * entry + channel);
  return p < size ? file_byte(p) / 4 : 0;
}

class picture : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }

  void reset() {
    host::power_on(virtual_machine());
    intro::vga();
    for (uint8_t& b : host::video_window) b = untouched;
    for (int16_t i = 0; i < 256; ++i)
      intro::pal(i, untouched_entry.red, untouched_entry.green, untouched_entry.blue);
    file = testing::TempDir() + "picture-" + std::to_string(getpid()) + ".pic";
  }

  void TearDown() override { std::remove(file.c_str()); }

  void write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

  std::string file;
};

TEST_F(picture, loads_files_of_every_length) {
  struct row {
    const char* name;
    size_t size;
  };
  const row rows[] = {
      {"empty: all black, no pixels", 0},
      {"header only: all black", header_bytes},
      {"one palette byte", header_bytes + 1},
      {"40 bytes: two entries and a half", 40},
      {"one byte short of the pixels", pixels_start - 1},
      {"palette only", pixels_start},
      {"one pixel", pixels_start + 1},
      {"one row", pixels_start + 320},
      {"full screen, hidden bytes untouched", full_screen_file},
      {"full window, hidden bytes too", pixels_start + window},
      {"one more wraps to offset 0", pixels_start + window + 1},
      {"more than twice the window", pixels_start + 2 * window + 5},
  };
  for (const row& c : rows) {
    reset();
    write(picture_of(c.size));
    intro::ladebild(file.c_str());
    EXPECT_TRUE(host::in_mode_13h()) << c.name;

    const host::dac_entry* e = host::dac_entries();
    int wrong_entries = 0;
    for (int i = 0; i < 256; ++i) {
      host::dac_entry want{expected_level(c.size, i, 0), expected_level(c.size, i, 1),
                           expected_level(c.size, i, 2)};
      if (e[i].red != want.red || e[i].green != want.green || e[i].blue != want.blue) {
        if (++wrong_entries <= 3)
          ADD_FAILURE() << c.name << ": entry " << i << " is (" << int(e[i].red) << ", "
                        << int(e[i].green) << ", " << int(e[i].blue) << "), want (" << int(want.red)
                        << ", " << int(want.green) << ", " << int(want.blue) << ")";
      }
    }
    int wrong_pixels = 0;
    for (size_t i = 0; i < window; ++i) {
      uint8_t want = expected_pixel(c.size, i);
      if (host::video_window[i] != want && ++wrong_pixels <= 3)
        ADD_FAILURE() << c.name << ": offset " << i << " holds " << int(host::video_window[i])
                      << ", want " << int(want);
    }
    EXPECT_EQ(wrong_entries, 0) << c.name;
    EXPECT_EQ(wrong_pixels, 0) << c.name;
  }
}

TEST_F(picture, palette_bytes_are_divided_by_four) {
  write(picture_of(pixels_start));
  intro::ladebild(file.c_str());
  struct row {
    const char* name;
    int16_t entry;  // whose red byte is the entry's number
    int16_t level;
  };
  const row rows[] = {
      {"0", 0, 0},      {"3", 3, 0},      {"4", 4, 1},      {"128", 128, 32},
      {"251", 251, 62}, {"252", 252, 63}, {"255", 255, 63},
  };
  for (const row& c : rows) EXPECT_EQ(intro::getpalr(c.entry), c.level) << "byte " << c.name;
  EXPECT_EQ(intro::getpalg(0), 63) << "green of entry 0 is byte 255";
}

TEST_F(picture, the_window_wraps_at_64_kib) {
  std::string bytes = picture_of(pixels_start + window + 2);
  bytes[pixels_start] = 1;
  bytes[pixels_start + window] = 2;
  bytes[pixels_start + window + 1] = 3;
  bytes[pixels_start + window - 1] = 4;
  write(bytes);
  intro::ladebild(file.c_str());
  EXPECT_EQ(host::video_window[0], 2);
  EXPECT_EQ(host::video_window[1], 3);
  EXPECT_EQ(host::video_window[window - 1], 4);
}

// The failure ends the program; its message goes to standard output, captured here in a file.
class picture_death : public picture {
 protected:
  [[noreturn]] void load_missing(std::vector<host::scripted_key> keys) {
    host::power_on(virtual_machine(std::move(keys)));
    std::FILE* out = std::freopen(stdout_file.c_str(), "w", stdout);
    if (!out) std::_Exit(99);
    intro::ladebild((file + ".missing").c_str());
    std::_Exit(98);  // not reached: the loader ends the program
  }

  // Windows runs a death test in a process of its own, made afresh: there the test's name alone
  // names the file for both.
  std::string stdout_file = testing::TempDir() + "picture-stdout-" +
                            testing::UnitTest::GetInstance()->current_test_info()->name()
#ifndef _WIN32
                            + "-" + std::to_string(getpid())
#endif
      ;

  std::string written() {
    std::string bytes = bytes_of(stdout_file);
    std::remove(stdout_file.c_str());
    return bytes;
  }
};

TEST_F(picture_death, a_missing_file_waits_for_a_key_and_ends_with_status_1) {
  // First the file and the system's reason on stderr, for the user; then the program's own text.
  EXPECT_EXIT(load_missing({{0, 'x', 0}}), testing::ExitedWithCode(1),
              "\\.missing: cannot open the picture file: No such file or directory");
  EXPECT_EQ(written(), "fehler beim lesen einer bild-datei\n");
}

TEST_F(picture_death, a_missing_file_without_a_key_to_come_ends_with_status_3) {
  EXPECT_EXIT(load_missing({}), testing::ExitedWithCode(3), "after the last scripted one");
  EXPECT_EQ(written(), "fehler beim lesen einer bild-datei\n");
}

}  // namespace
