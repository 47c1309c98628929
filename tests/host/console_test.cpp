// SPDX-License-Identifier: MIT
#include "host/console.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#endif
#include <string>

#include "adapter/retrace.h"
#include "dos/keyboard.h"
#include "host/vga.h"
#include "machine/machine.h"
#include "machine_fixture.h"

using namespace host;

namespace {

std::string written_with(console_kind kind, const char* text) {
  settings s = virtual_machine();
  s.console = kind;
  power_on(s);
#ifdef _WIN32
  // GoogleTest reads its capture back as text, which drops the "\r" the test is about.
  std::string file = testing::TempDir() + "console-" + std::to_string(_getpid());
  int saved = _dup(1);
  int fd = _open(file.c_str(), _O_CREAT | _O_TRUNC | _O_WRONLY | _O_BINARY, 0600);
  _dup2(fd, 1);
  _close(fd);
  console_write(text);
  _dup2(saved, 1);
  _close(saved);
  std::ifstream in(file, std::ios::binary);
  std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::remove(file.c_str());
  return got;
#else
  testing::internal::CaptureStdout();
  console_write(text);
  return testing::internal::GetCapturedStdout();
#endif
}

}  // namespace

TEST(console, writes_code_page_437_as_utf8) {
  EXPECT_EQ(
      written_with(console_kind::utf8, "\xDA\xC4\xBF\n\xB3 \xB3\n\xC0\xC4\xD9 \x84\x94\x81 ok"),
      "┌─┐\n│ │\n└─┘ äöü ok");
}

TEST(console, writes_dos_bytes_with_cr_lf) {
  EXPECT_EQ(written_with(console_kind::dos, "\xDA\xC4\n\nx"), "\xDA\xC4\r\n\r\nx");
}

TEST(keyboard, holds_fifteen_keys_and_loses_the_sixteenth) {
  power_on(virtual_machine());
  for (int i = 0; i < keyboard_buffer_keys; ++i) EXPECT_TRUE(keyboard_type({uint8_t('a' + i), 0}));
  EXPECT_FALSE(keyboard_type({'z', 0}));
  for (int i = 0; i < keyboard_buffer_keys; ++i) EXPECT_EQ(keyboard_take().ascii, 'a' + i);
  EXPECT_FALSE(keyboard_waiting());
}

TEST(keyboard, scripted_keys_arrive_when_their_retrace_starts) {
  power_on(virtual_machine({{0, 13, 0x1C}, {3, 'x', 0}}));
  EXPECT_EQ(getch(), 13);
  EXPECT_EQ(clock_now(), 0);
  EXPECT_FALSE(kbhit());
  EXPECT_EQ(getch(), 'x');  // the read waits for retrace 3
  EXPECT_EQ(clock_now(), refresh_start(3));
}

// While the keys are scripted no other key source is read: a key pressed on a window or the
// page is dropped, so that the show runs to its scripted end.
TEST(keyboard, a_pressed_key_counts_only_while_the_keys_are_not_scripted) {
  settings typed = virtual_machine();
  typed.keys_scripted = false;
  power_on(typed);
  EXPECT_TRUE(keyboard_press({'a', 0}));
  EXPECT_EQ(getch(), 'a');
  power_on(virtual_machine({{3, 'x', 0}}));
  EXPECT_FALSE(keyboard_press({'a', 0}));
  EXPECT_FALSE(kbhit());
  EXPECT_EQ(getch(), 'x');
}

// A blocking read that waits for a scripted key in mode 13h shows every retrace until it, as a
// typed key's wait does: the picture is there from the first frame.
TEST(keyboard, a_wait_for_a_scripted_key_shows_every_retrace_until_it) {
  power_on(virtual_machine({{300, 'x', 0}}));
  int10_set_mode(mode_13h);
  int64_t before = frames_presented();
  EXPECT_EQ(getch(), 'x');
  EXPECT_GE(frames_presented() - before, 290);
  EXPECT_EQ(clock_now(), refresh_start(300));
}

TEST(keyboard, the_key_test_leaves_the_key_waiting) {
  power_on(virtual_machine({{0, 'q', 0}}));
  EXPECT_TRUE(kbhit());
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 'q');
}

TEST(keyboard, an_extended_key_reads_as_zero_then_its_scan_code) {
  power_on(virtual_machine({{0, 0, 0x48}, {0, 'y', 0}}));
  EXPECT_EQ(getch(), 0);
  EXPECT_TRUE(kbhit());
  EXPECT_EQ(getch(), 0x48);
  EXPECT_EQ(getch(), 'y');
}

TEST(keyboard, ctrl_c_is_an_ordinary_key_for_the_read) {
  power_on(virtual_machine({{0, 3, 0}}));
  EXPECT_EQ(getch(), 3);
}

TEST(keyboard_death, ctrl_c_seen_by_the_key_test_breaks_the_program) {
  EXPECT_EXIT(
      {
        power_on(virtual_machine({{0, 3, 0}}));
        kbhit();
      },
#ifdef _WIN32
      testing::ExitedWithCode(128 + SIGINT), "");  // Windows has no death by a signal
#else
      testing::KilledBySignal(SIGINT), "");
#endif
}

TEST(keyboard_death, waiting_after_the_last_scripted_key_ends_with_status_3) {
  EXPECT_EXIT(
      {
        power_on(virtual_machine({{0, 'a', 0}}));
        getch();
        getch();
      },
      testing::ExitedWithCode(3), "after the last scripted one");
  // The key test finds nothing, but a program that keeps polling with no key to come ends too.
  EXPECT_EXIT(
      {
        power_on(virtual_machine());
        for (;;) kbhit();
      },
      testing::ExitedWithCode(3), "after the last scripted one");
}

TEST(keyboard, the_key_test_after_the_last_scripted_key_finds_nothing) {
  power_on(virtual_machine({{0, 'a', 0}, {0, 0, 0x48}}));
  int drained = 0;
  while (kbhit()) {
    getch();
    ++drained;
  }
  EXPECT_EQ(drained, 3);  // 'a', then 0 and the scan code of the arrow
  // Polling goes on for most of a second of emulated time (time moves while it polls).
  while (clock_now() < dot_clock_hz * 9 / 10) EXPECT_FALSE(kbhit());
}
