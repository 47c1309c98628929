// SPDX-License-Identifier: MIT
// The input recorded as it reached the program, and read back as the scripts that replay it.
#include "dos/input_record.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

#include "board/call_hook.h"
#include "board/messages.h"
#include "dos/keyboard.h"
#include "dos/mouse_device.h"
#include "machine/environment.h"
#include "machine/power.h"
#include "machine_fixture.h"
#include "refresh/refresh.h"
#include "test_files.h"

using namespace host;

namespace {

// Stands in for the process environment: parse_settings gets its variables through lookup, which
// reads this map. A test assigns the whole map before a parse, so a name left out counts as unset.
// The map outlives each test, so the one that fills it empties it again.
std::map<std::string, std::string> env;
const char* lookup(const char* name) {
  auto it = env.find(name);
  // Null says the variable is unset, which is not the same as set to nothing: the "empty" case
  // below gives INTRO_REPLAY as "" and expects a complaint. The pointer is into the map's own
  // string, so it holds only until env is next assigned or cleared.
  return it == env.end() ? nullptr : it->second.c_str();
}

// Keys count as typed here, not as scripted, and the input record is given a path. The test that
// uses these settings reads the record through input_record_text() and does not open that file.
settings recording() {
  settings s = virtual_machine();
  s.keys_scripted = false;
  s.input_record_path = test_run_folder("input_record") + "unused.txt";
  return s;
}

// The machine at the start of retrace `frame`, as its host calls see it.
void retrace_starts(int64_t frame) { frame_tick(refresh_start(frame)); }

}  // namespace

TEST(input_record, every_key_code_has_a_name_that_names_it_back) {
  // All 65,536 pairs are tried: if two codes shared a name, one of them would read back as the
  // other. The ASSERTs stop at the first bad pair instead of reporting thousands.
  for (int ascii = 0; ascii < 256; ++ascii)
    for (int scan = 0; scan < 256; ++scan) {
      bios_key key{uint8_t(ascii), uint8_t(scan)}, back{};
      std::string name = key_item_name(key);
      ASSERT_TRUE(key_named(name, back)) << name;
      ASSERT_EQ(back.ascii, key.ascii) << name;
      ASSERT_EQ(back.scan, key.scan) << name;
    }
  // The character comes first, then the scan code. 0x48 with no character has a name of its own;
  // 0x81 has none and falls back on two hex bytes in the same order, "81:00".
  bios_key up{0, 0x48}, euro{0x81, 0}, ctrl_c{3, 0};
  EXPECT_EQ(key_item_name(up), "up");
  EXPECT_EQ(key_item_name(euro), "81:00");
  EXPECT_EQ(key_item_name(ctrl_c), "ctrl+c");
  EXPECT_EQ(key_item_name({'@', 0}), "@");
}

// While recording, a typed key and a moved mouse wait for the next retrace, as a script's do,
// and are noted with it.
TEST(input_record, typed_keys_and_the_mouse_arrive_at_the_next_retrace_and_are_noted) {
  power_on(recording());
  // Retrace 10 has begun before anything is typed, so the input below belongs to retrace 11.
  retrace_starts(10);
  keyboard_type({'a', 0});
  keyboard_type({0, 0x48});
  // An odd column: 201 reads back as 200 from the driver, and as pixel 100 in the record, which
  // counts pixels of two columns each.
  mouse_device_moved(201, 50);
  mouse_device_buttons(1);
  // The keys are held but not yet offered to the program; both checks are needed to tell that from
  // keys that were lost.
  EXPECT_FALSE(keyboard_waiting());
  EXPECT_TRUE(keyboard_holding());
  EXPECT_EQ(mouse_x(), 320);  // still where the driver put it
  retrace_starts(11);
  ASSERT_TRUE(keyboard_waiting());
  EXPECT_EQ(keyboard_take().ascii, 'a');
  EXPECT_EQ(keyboard_take().scan, 0x48);
  EXPECT_EQ(mouse_x(), 200);  // a pixel is two columns: the column kept even
  EXPECT_EQ(mouse_y(), 50);
  retrace_starts(12);  // nothing new: nothing noted
  // The release comes after retrace 12 and the next retrace started is 30, so it is noted at 30.
  mouse_device_buttons(0);
  retrace_starts(30);
  // Items carry the retrace at which the input arrived, 11, not the one during which it was typed.
  // The two keys keep their order, and the mouse gives x, y and buttons only where something
  // changed, so there is no item for 12.
  EXPECT_EQ(input_record_text(), "INTRO_KEYS=a@11 up@11\nINTRO_MOUSE=100,50,1@11 100,50,0@30\n");
}

TEST(input_record, a_recorded_file_is_read_back_as_the_two_scripts) {
  std::string folder = test_run_folder("input_record");
  std::string path = folder + "session.txt";
  // Binary, so that the line ends reach the disk as written: a comment, lines ending in CR LF or
  // LF alone, and blank lines of both kinds must all be accepted.
  std::ofstream(path, std::ios::binary)
      << "# a session\r\nINTRO_KEYS=ctrl+m@36 up@128\r\n\nINTRO_MOUSE=100,50,1@11\n";
  env = {{"INTRO_REPLAY", path}};
  settings s;
  // parse_settings returns its complaint, so an empty result is success.
  ASSERT_FALSE(parse_settings(lookup, s));
  EXPECT_TRUE(s.keys_scripted);
  EXPECT_TRUE(s.mouse_scripted);
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.keys[0].frame, 36);
  // M is the 13th letter, so ctrl+m is control code 13.
  EXPECT_EQ(s.keys[0].ascii, 13);
  EXPECT_EQ(s.keys[1].scan, 0x48);
  ASSERT_EQ(s.mouse.size(), 1u);
  EXPECT_EQ(s.mouse[0].x, 100);

  const std::string shown = printable(folder);  // as messages quote it (a backslash doubled)
  std::ofstream(folder + "bad.txt") << "INTRO_KEYS=x@5\nINTRO_CLOCK=virtual\n";
  std::ofstream(folder + "badkey.txt") << "INTRO_KEYS=x@5 nokey@6\n";
  using namespace std::string_literals;
  // The s suffix makes a std::string of the literal's full length; as a plain char pointer it
  // would end at the zero byte. INTRO_KEYS=x@5 is 14 characters, which puts that byte at column
  // 15.
  std::ofstream(folder + "zero_byte.txt", std::ios::binary) << "# ok\nINTRO_KEYS=x@5\0 esc@9\n"s;
  std::ofstream(folder + "binary.txt", std::ios::binary)
      << "INTRO_KEYS=x@5\nINTRO_MOUSE=1,1@1\0\xff\x01\x1b\n"s;
  // A carriage return is accepted before a line feed, as in session.txt, but not in the middle of
  // a line.
  std::ofstream(folder + "inner_cr.txt", std::ios::binary) << "INTRO_KEYS=x@5\r esc@9\n";
  std::ofstream(folder + "two_keys.txt") << "INTRO_KEYS=x@5\n\nINTRO_KEYS=esc@9\n";
  // The second mouse line has no value and still counts as a second one.
  std::ofstream(folder + "two_mice.txt") << "INTRO_MOUSE=1,1@1\nINTRO_KEYS=x@5\nINTRO_MOUSE=\n";
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string said;
  };
  const Case cases[] = {
      {"another line",
       {{"INTRO_REPLAY", folder + "bad.txt"}},
       "INTRO_REPLAY: " + shown + "bad.txt, line 2: \"INTRO_CLOCK=virtual\" is neither"},
      {"a bad item",
       {{"INTRO_REPLAY", folder + "badkey.txt"}},
       "INTRO_REPLAY: " + shown + "badkey.txt, line 1: INTRO_KEYS item \"nokey@6\" names no key"},
      {"no such file",
       {{"INTRO_REPLAY", folder + "none.txt"}},
       "INTRO_REPLAY: " + shown + "none.txt: cannot read it: "},
      {"a script beside it",
       {{"INTRO_REPLAY", path}, {"INTRO_KEYS", "x@1"}},
       "INTRO_REPLAY plays the keys and the mouse back, and INTRO_KEYS scripts them too"},
      {"empty", {{"INTRO_REPLAY", ""}}, "INTRO_REPLAY is empty"},
      {"a NUL in the keys",
       {{"INTRO_REPLAY", folder + "zero_byte.txt"}},
       "INTRO_REPLAY: " + shown + "zero_byte.txt, line 2: byte 0x00 at column 15"},
      {"binary after the mouse",
       {{"INTRO_REPLAY", folder + "binary.txt"}},
       "INTRO_REPLAY: " + shown + "binary.txt, line 2: byte 0x00 at column 18"},
      {"a carriage return inside a line",
       {{"INTRO_REPLAY", folder + "inner_cr.txt"}},
       "INTRO_REPLAY: " + shown + "inner_cr.txt, line 1: byte 0x0D at column 15"},
      {"a second keys line",
       {{"INTRO_REPLAY", folder + "two_keys.txt"}},
       "INTRO_REPLAY: " + shown + "two_keys.txt, line 3: a second INTRO_KEYS= line: line 1"},
      {"a second mouse line",
       {{"INTRO_REPLAY", folder + "two_mice.txt"}},
       "INTRO_REPLAY: " + shown + "two_mice.txt, line 3: a second INTRO_MOUSE= line: line 1"},
      {"an output over the replay",
       {{"INTRO_REPLAY", path}, {"INTRO_DUMP", path}},
       "INTRO_DUMP names " + printable(path) + ", the file INTRO_REPLAY reads"},
      {"a recording over the replay",
       {{"INTRO_REPLAY", path}, {"INTRO_RECORD", folder + "./session.txt"}},
       "INTRO_RECORD names " + printable(folder + "./session.txt") + ", the file INTRO_REPLAY"},
      {"the input record over the replay",
       {{"INTRO_REPLAY", path}, {"INTRO_RECORD_INPUT", path}},
       "INTRO_RECORD_INPUT names " + printable(path) + ", the file INTRO_REPLAY reads"},
  };
  for (const Case& c : cases) {
    env = c.env;
    settings bad;
    auto e = parse_settings(lookup, bad);
    // Must stop here when there is no complaint, as the next line dereferences it.
    ASSERT_TRUE(e) << c.name;
    // Position 0 means the message starts with the expected text; what follows, such as the
    // system's reason for an unreadable file, is left open.
    EXPECT_EQ(e->find(c.said), 0u) << c.name << ": " << *e;
  }
  env.clear();
}
