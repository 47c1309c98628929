// SPDX-License-Identifier: MIT
// Screen parts saved to and pasted from their text files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host/vga.h"
#include "intro.h"
#include "machine_fixture.h"
#include "test_files.h"

namespace {

// Checks that a rectangle of pixels survives the trip through a text file of colour numbers, and
// what is drawn or reported when the file is wrong or cannot be opened. The fixture fills the
// video window with a known pattern and gives the test process its own folder. The load tests take
// the expected window from `pasted`, which copies the current window, so it has to run before
// `loadpart`; `window_is` then compares the whole window and so catches stray pixels too.
constexpr int16_t T = intro::transparent_colour;

// A part file as savepart writes it: "%3d" and CR LF a number.
std::string lines(const std::vector<int>& numbers) {
  // For values of up to three digits a line is five bytes: 7 becomes two spaces, the digit, CR and
  // LF.
  std::string text;
  char line[16];
  for (int n : numbers) {
    std::snprintf(line, sizeof line, "%3d\r\n", n);
    text += line;
  }
  return text;
}

// Every byte differs from its neighbours, so a pixel drawn one place off shows.
uint8_t background(size_t offset) { return uint8_t(offset * 7 + offset / 320); }

class parts : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    intro::vga();
    // This has to follow `vga()`, which clears the window. Neighbours in a row differ by 7, and
    // those in a column by 193 (320 * 7 + 1 modulo 256).
    for (size_t i = 0; i < host::video_window_size; ++i) host::video_window[i] = background(i);
    folder = testing::TempDir() + "parts-" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    file = folder + "/part.txt";
  }

  void TearDown() override { std::filesystem::remove_all(folder); }

  // The temporary stream closes at the end of the statement, so the bytes are in the file before a
  // load opens it. Binary mode keeps CR LF as given.
  void write(const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

  // The window as it should be once `cols` (in loading order, T for none) have been pasted at
  // (posx, posy) with yy + 1 rows a column.
  std::vector<uint8_t> pasted(const std::vector<int16_t>& cols, int16_t yy, int posx,
                              int posy) const {
    std::vector<uint8_t> want(host::video_window, host::video_window + host::video_window_size);
    for (size_t k = 0; k < cols.size(); ++k) {
      // `yy` is the last row, not the height. With yy = 1 a column has two rows, so k = 3 at (100,
      // 50) lands on x 101, y 51.
      int x = posx + int(k) / (yy + 1), y = posy + int(k) % (yy + 1);
      if (cols[k] != T) want[uint16_t(320 * y + x)] = uint8_t(cols[k]);
    }
    return want;
  }

  ::testing::AssertionResult window_is(const std::vector<uint8_t>& want) const {
    for (size_t i = 0; i < want.size(); ++i)
      if (host::video_window[i] != want[i])
        return ::testing::AssertionFailure()
               << "x " << i % 320 << " y " << i / 320 << " holds " << int(host::video_window[i])
               << ", want " << int(want[i]);
    return ::testing::AssertionSuccess();
  }

  std::string folder, file;
};

TEST_F(parts, one_pixel_is_one_five_byte_line) {
  intro::putpix(0, 0, 7);
  intro::savepart(0, 0, file.c_str());
  EXPECT_EQ(bytes_of(file), "  7\r\n");
}

TEST_F(parts, columns_are_saved_top_down_one_after_another) {
  write("an older, longer file that must go entirely");
  const int16_t part[2][3] = {{1, 22, 255}, {0, T, 100}};  // [x][y]
  for (int16_t x = 0; x < 2; ++x)
    for (int16_t y = 0; y < 3; ++y) intro::putpix(x, y, part[x][y]);
  // The arguments are the last column and row, inclusive: (1, 2) saves 2 x 3 pixels. The result is
  // 30 bytes, shorter than the old text, so leftovers would show at the end.
  intro::savepart(1, 2, file.c_str());
  EXPECT_EQ(bytes_of(file), "  1\r\n 22\r\n255\r\n  0\r\n215\r\n100\r\n");
}

TEST_F(parts, a_saved_part_pastes_back_except_its_transparent_pixels) {
  std::vector<int16_t> cols;  // in the file's order
  for (int16_t x = 0; x <= 9; ++x)
    for (int16_t y = 0; y <= 4; ++y) {
      // The other colours reach at most 9 * 16 + 4 * 3 = 156, so none of them equals T, which the
      // test above shows saved as 215.
      int16_t col = (x + y) % 4 == 0 ? T : int16_t(x * 16 + y * 3);
      intro::putpix(x, y, col);
      cols.push_back(col);
    }
  intro::savepart(9, 4, file.c_str());
  EXPECT_EQ(bytes_of(file).size(), 50u * 5);

  std::vector<uint8_t> want = pasted(cols, 4, 100, 50);
  intro::loadpart(9, 4, file.c_str(), 100, 50);
  EXPECT_TRUE(window_is(want));
}

// What a load draws when its size or its file does not match: each row lists the colour of every
// pixel in loading order (column by column), T where nothing is drawn.
TEST_F(parts, loads_that_do_not_match_their_file) {
  struct row {
    const char* name;
    std::string text;
    int16_t xx, yy;
    std::vector<int16_t> cols;
  };
  // Together the rows fix two rules: the colour starts as T, and a read that fails keeps the
  // colour before it. Text that is no number is not skipped either, so after "abc" the 9 is never
  // reached and 4 fills the rest.
  const row rows[] = {
      {"shear: same numbers, other column height",
       lines({1, 2, 3, 4, 5, 6}),
       2,
       1,
       {1, 2, 3, 4, 5, 6}},
      {"fewer columns cut the part off", lines({1, 2, 3, 4, 5, 6}), 0, 2, {1, 2, 3}},
      {"more columns repeat the last colour",
       lines({1, 2, 3, 4, 5, 6}),
       2,
       2,
       {1, 2, 3, 4, 5, 6, 6, 6, 6}},
      {"early end after a transparent pixel", lines({9, T}), 1, 1, {9, T, T, T}},
      {"a line with no number", lines({4}) + "abc\r\n" + lines({9}), 0, 3, {4, 4, 4, 4}},
      {"first number unreadable", "abc\r\n" + lines({5}), 0, 2, {T, T, T}},
      {"empty file", "", 1, 1, {T, T, T, T}},
      {"transparent between colours", lines({3, T, 8}), 0, 2, {3, T, 8}},
      {"numbers without line ends", "  1  2 17", 0, 2, {1, 2, 17}},
  };
  for (const row& c : rows) {
    // Called again for each row to restore the background; otherwise pixels pasted by the row
    // before would be copied into `want`.
    SetUp();
    write(c.text);
    std::vector<uint8_t> want = pasted(c.cols, c.yy, 100, 50);
    intro::loadpart(c.xx, c.yy, file.c_str(), 100, 50);
    EXPECT_TRUE(window_is(want)) << c.name;
  }
}

TEST_F(parts, files_that_cannot_be_opened_leave_everything_alone) {
  std::string nowhere = folder + "/no/such/folder/part.txt";
  testing::internal::CaptureStderr();
  intro::savepart(9, 4, nowhere.c_str());
  // Fetching the text also ends the capture, which must happen before the second capture below can
  // start.
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(std::filesystem::exists(folder + "/no"));
  EXPECT_NE(said.find(nowhere), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;

  std::vector<uint8_t> before(host::video_window, host::video_window + host::video_window_size);
  std::string missing = folder + "/missing.txt";
  testing::internal::CaptureStderr();
  intro::loadpart(9, 4, missing.c_str(), 0, 0);
  said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(window_is(before));
  EXPECT_NE(said.find(missing), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

}  // namespace
