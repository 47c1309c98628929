// SPDX-License-Identifier: MIT
#include "intro/font.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine_fixture.h"

using namespace intro;
using namespace intro::glyphs;
namespace fs = std::filesystem;

namespace {

// Runs each test in a folder of its own, so that loadabc finds the test's quorvel.dat first.
class font_test : public machine_test {
 protected:
  void SetUp() override {
    machine_test::SetUp();
    old_ = fs::current_path();
    // The process id keeps test processes that run side by side out of each other's folder.
    dir_ = fs::temp_directory_path() / ("font_test_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leave the folder before it is removed; the current directory belongs to the whole process,
    // so later tests would otherwise start in one that is gone.
    fs::current_path(old_);
    fs::remove_all(dir_);
  }
  void write_font(const std::string& bytes) {
    // The temporary stream is closed at the end of this statement, so the whole file is on disk
    // before loadabc opens it. Each call replaces the file before, and binary mode keeps carriage
    // returns and 1Ah as given.
    std::ofstream(font_file_name, std::ios::binary) << bytes;
  }
  fs::path old_, dir_;
};

std::string record(char cell) { return std::string(64, cell); }

// A whole font is 35 records of 64 cells, 2240 bytes, with no header or separator.
std::string font_of(char cell) {
  std::string s;
  for (int r = 0; r < 35; ++r) s += record(cell);
  return s;
}

bool all_cells(const glyph_table& t, uint8_t v) {
  for (int c = 0; c < 8; ++c)
    for (int r = 0; r < 8; ++r)
      if (t[c][r] != v) return false;
  return true;
}

}  // namespace

TEST_F(font_test, records_are_stored_column_by_column) {
  // Record 1 ("@"): the first eight cells are column 0 from top to bottom.
  write_font(std::string(8, '1') + std::string(56, '0') + font_of('0').substr(64));
  // Tables are indexed column first, then row. Were the records stored by rows, the eight leading
  // ones would lie across the top and at[1][0] would be '1'.
  loadabc();
  for (int row = 0; row < 8; ++row) {
    EXPECT_EQ(at[0][row], '1') << row;
    EXPECT_EQ(at[1][row], '0') << row;
  }
  EXPECT_EQ(at[7][0], '0');
}

TEST_F(font_test, records_come_in_file_order_with_z_sixth) {
  const glyph_table* order[] = {&at, &punkt, &ausrufe, &a,     &b,       &z,  &c,      &d, &e,
                                &f,  &g,     &h,       &i,     &j,       &k,  &l,      &m, &n,
                                &o,  &p,     &q,       &r,     &s,       &t,  &u,      &v, &w,
                                &x,  &y,     &ae,      &slash, &doppelp, &oe, &strich, &ue};
  std::string font;
  // Each record gets a value of its own, 'A' (65) up to 'c' (99), so a table filled from the wrong
  // record shows.
  for (int rec = 0; rec < 35; ++rec) font += record(char('A' + rec));
  write_font(font);
  loadabc();
  for (int rec = 0; rec < 35; ++rec) EXPECT_TRUE(all_cells(*order[rec], uint8_t('A' + rec))) << rec;
}

TEST_F(font_test, swapping_records_5_and_6_swaps_b_and_z) {
  std::string font = font_of('0');
  font.replace(4 * 64, 64, record('1'));  // record 5 solid
  write_font(font);
  loadabc();
  EXPECT_TRUE(all_cells(b, '1'));
  EXPECT_TRUE(all_cells(z, '0'));
  // Bytes 256 to 319 (record 5) trade places with bytes 320 to 383 (record 6).
  std::swap_ranges(font.begin() + 4 * 64, font.begin() + 5 * 64, font.begin() + 5 * 64);
  write_font(font);
  loadabc();
  EXPECT_TRUE(all_cells(b, '0'));
  EXPECT_TRUE(all_cells(z, '1'));
}

TEST_F(font_test, text_mode_skips_carriage_returns_and_keeps_line_feeds) {
  std::string font;
  // With the carriage return skipped, each record takes 65 cells instead of 64, so every later
  // record starts one cell further behind.
  for (int rec = 0; rec < 35; ++rec) font += record('1') + "\r\n";
  write_font(font);
  loadabc();
  EXPECT_TRUE(all_cells(at, '1'));
  EXPECT_EQ(punkt[0][0], '\n');  // record 2 starts one cell late
  EXPECT_EQ(punkt[0][1], '1');
  EXPECT_EQ(ausrufe[0][0], '1');
  EXPECT_EQ(ausrufe[0][1], '\n');  // record 3 two cells late: its second cell is the line feed
}

TEST_F(font_test, a_short_file_leaves_255_in_the_cells_past_its_end) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  // In the second case a whole font follows the 1Ah, so the file is longer than a font needs: the
  // 255s can only come from stopping at that byte, not from running out of bytes.
  const Case cases[] = {
      {"cut short", font_of('1').substr(0, 100)},
      {"ended by 1Ah", font_of('1').substr(0, 100) + "\x1A" + font_of('1')},
  };
  for (const Case& c : cases) {
    write_font(c.bytes);
    loadabc();
    EXPECT_TRUE(all_cells(at, '1')) << c.name;
    EXPECT_EQ(punkt[4][3], '1') << c.name;  // cell 36 of record 2 is byte 100
    EXPECT_EQ(punkt[4][4], 255) << c.name;
    EXPECT_TRUE(all_cells(ue, 255)) << c.name;
  }
}

TEST_F(font_test, nothing_after_the_last_cell_is_read) {
  // The last table, ue, takes bytes 2176 to 2239, and the first 'x' is byte 2240.
  write_font(font_of('1') + std::string(500, 'x'));
  loadabc();
  EXPECT_TRUE(all_cells(ue, '1'));
}

// No font is written here, so the folder is empty. EXPECT_EXIT runs loadabc in a child process,
// which lets it exit without ending the test run, and matches the pattern against the child's
// stderr; hence the escaped dot and brackets.
TEST_F(font_test, a_missing_font_ends_the_program_naming_the_file) {
  EXPECT_EXIT(
      loadabc(), testing::ExitedWithCode(1),
      "quorvel.dat: cannot open the font file; looked in \\. \\(No such file or directory\\)");
}
