// SPDX-License-Identifier: MIT
#include "dos/terminal_keys.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace host;

namespace {

// Runs bytes as a terminal sends them through the decoder and checks the keys, mouse reports and
// replies that come out. Time is a plain number passed in by the test, so no test sleeps. The
// decoder holds an unfinished escape sequence until the next byte settles it, expire finds its
// wait over, or flush ends the input; what was held then comes out as separate keys. Most tables
// go through decoded, keys_of and shown, while tests that ask about the decoder's state drive one
// directly.
constexpr int64_t timeout = 25;

// Bytes fed at time 0, then the decoder asked at `later` (a lone Esc's wait is over at 25).
std::vector<terminal_event> decoded(const std::string& bytes, int64_t later = 0) {
  // A new decoder for each call, so nothing held or pressed carries over from one case to the
  // next.
  terminal_key_decoder d(timeout);
  std::vector<terminal_event> out;
  for (char c : bytes) d.feed(uint8_t(c), 0, out);
  d.expire(later, out);
  return out;
}

// Mouse reports and replies are dropped without a trace, so a test that cares about them has to
// look at the events themselves.
std::vector<bios_key> keys_of(const std::vector<terminal_event>& events) {
  std::vector<bios_key> keys;
  for (const terminal_event& e : events)
    if (e.kind == terminal_event::key) keys.push_back(e.typed);
  return keys;
}

// Turns keys into text so that one comparison covers their number, order and codes, and a failure
// prints both lists. Up, for example, reads (0,72).
std::string shown(const std::vector<bios_key>& keys) {
  std::string s;
  char item[16];
  for (bios_key k : keys) {
    std::snprintf(item, sizeof item, "(%d,%d)", k.ascii, k.scan);
    s += item;
  }
  return s;
}

struct key_case {
  const char* name;
  std::string bytes;
  int64_t later;  // when the decoder is looked at again
  std::vector<bios_key> keys;
};

}  // namespace

TEST(terminal_keys, sequences_arrive_as_their_bios_codes) {
  // The number after the semicolon is 1 plus 1 for Shift, 2 for Alt and 4 for Ctrl: 5 is Ctrl, and
  // 6 is Ctrl with Shift, which counts as Ctrl. Esc before a letter is Alt with that letter, but
  // before a digit or Enter it is a key of its own. A cut or broken sequence falls apart into Esc
  // and its bytes, while a complete but unknown one is swallowed whole.
  const key_case cases[] = {
      {"plain letters", "ab", 0, {{'a', 0}, {'b', 0}}},
      {"enter as the terminal sends it", "\r", 0, {{13, 0}}},
      {"up (CSI)", "\033[A", 0, {key_up}},
      {"down (SS3)", "\033OB", 0, {key_down}},
      {"right and left", "\033[C\033[D", 0, {key_right, key_left}},
      {"home and end, xterm", "\033[H\033[F", 0, {key_home, key_end}},
      {"home and end, VT220", "\033[1~\033[4~", 0, {key_home, key_end}},
      {"home and end, rxvt", "\033[7~\033[8~", 0, {key_home, key_end}},
      {"insert delete page up page down",
       "\033[2~\033[3~\033[5~\033[6~",
       0,
       {key_insert, key_delete, key_page_up, key_page_down}},
      {"F1-F4 (SS3)", "\033OP\033OQ\033OR\033OS", 0, {key_f1, key_f2, key_f3, key_f4}},
      {"F1 and F5, Linux console", "\033[[A\033[[E", 0, {key_f1, key_f5}},
      {"F5-F12 (VT220)",
       "\033[15~\033[17~\033[18~\033[19~\033[20~\033[21~\033[23~\033[24~",
       0,
       {key_f5, key_f6, key_f7, key_f8, key_f9, key_f10, key_f11, key_f12}},
      {"ctrl+left, ctrl+right", "\033[1;5D\033[1;5C", 0, {{0, 0x73}, {0, 0x74}}},
      {"alt+up, alt+page down", "\033[1;3A\033[6;3~", 0, {{0, 0x98}, {0, 0xA1}}},
      {"shift+up is up", "\033[1;2A", 0, {key_up}},
      {"shift+F1 (xterm), ctrl+F5, alt+F12",
       "\033[1;2P\033[15;5~\033[24;3~",
       0,
       {{0, 0x54}, {0, 0x62}, {0, 0x8C}}},
      {"ctrl+shift+F1 is ctrl+F1", "\033[1;6P", 0, {{0, 0x5E}}},
      {"modifier in SS3", "\033O5P", 0, {{0, 0x5E}}},
      {"shift+tab", "\033[Z", 0, {{0, 0x0F}}},
      {"alt+letter", "\033x\033Q", 0, {{0, 0x2D}, {0, 0x10}}},
      {"a lone esc waits for the rest", "\033", timeout - 1, {}},
      {"a lone esc after its time", "\033", timeout, {key_esc}},
      {"esc esc: the first is a key", "\033\033", 0, {key_esc}},
      {"esc then a digit", "\0331", 0, {key_esc, {'1', 0}}},
      {"esc then enter", "\033\r", 0, {key_esc, {13, 0}}},
      {"a cut CSI after its time", "\033[1;", timeout, {key_esc, {'[', 0}, {'1', 0}, {';', 0}}},
      {"a cut SS3 after its time", "\033O", timeout, {key_esc, {'O', 0}}},
      {"a CSI broken by a control byte", "\033[1\001", 0, {key_esc, {'[', 0}, {'1', 0}, {1, 0}}},
      {"a CSI broken by an esc starting the next", "\033[\033[B", 0, {key_esc, {'[', 0}, key_down}},
      {"an unknown sequence is no key", "\033[99~\033[Iz", 0, {{'z', 0}}},
      {"ctrl+@ is 0 and the scan code of 2", std::string(1, '\0'), 0, {{0, 0x03}}},
      {"high bytes are keys", "\xC3\xA4", 0, {{0xC3, 0}, {0xA4, 0}}},
  };
  for (const key_case& c : cases)
    EXPECT_EQ(shown(keys_of(decoded(c.bytes, c.later))), shown(c.keys)) << c.name;
}

TEST(terminal_keys, a_sequence_split_across_reads_within_its_time_is_one_key) {
  terminal_key_decoder d(timeout);
  std::vector<terminal_event> out;
  // Esc at 100 sets the deadline to 125, so the look at 124 must still find it held.
  d.feed(27, 100, out);
  d.expire(100 + timeout - 1, out);
  EXPECT_TRUE(d.holding());
  EXPECT_EQ(d.deadline(), 100 + timeout);
  d.feed('[', 120, out);
  // The byte at 120 moved the deadline to 145. Were it still 125, this look at 144 would release
  // Esc and [ as two keys and the A would arrive as a letter.
  d.expire(120 + timeout - 1, out);  // the wait runs from the latest byte
  d.feed('A', 140, out);
  EXPECT_EQ(shown(keys_of(out)), shown({key_up}));
  EXPECT_FALSE(d.holding());
}

TEST(terminal_keys, the_end_of_input_gives_up_what_is_held) {
  terminal_key_decoder d(timeout);
  std::vector<terminal_event> out;
  for (char c : std::string("x\033[")) d.feed(uint8_t(c), 0, out);
  // No time has passed since the last byte, so the flush alone releases Esc and [. The x needed no
  // waiting and came out when it was fed.
  d.flush(out);
  EXPECT_EQ(shown(keys_of(out)), shown({{'x', 0}, key_esc, {'[', 0}}));
  EXPECT_FALSE(d.holding());
}

TEST(terminal_keys, sgr_mouse_reports_carry_the_cell_and_the_buttons_held) {
  struct report_case {
    const char* name;
    std::string bytes;
    int column, row;
    uint16_t buttons;
  };
  // The codes in the reports are 0 left, 1 middle and 2 right, but the expected mask is 1 left, 2
  // right and 4 middle, so middle goes from 1 to 4. Adding 32 marks motion, which makes 35 a move
  // with no button, and 64 is the wheel. A final M is a press or a move, a final m a release.
  // Cells count from 1, as sent.
  const report_case cases[] = {
      {"a move with nothing held", "\033[<35;10;5M", 10, 5, 0},
      {"left down", "\033[<0;1;2M", 1, 2, 1},
      {"left up", "\033[<0;1;2M\033[<0;3;4m", 3, 4, 0},
      {"right down", "\033[<2;200;60M", 200, 60, 2},
      {"middle down", "\033[<1;7;7M", 7, 7, 4},
      {"a drag keeps the button", "\033[<0;1;1M\033[<32;2;1M", 2, 1, 1},
      {"the wheel presses nothing", "\033[<64;9;9M", 9, 9, 0},
  };
  for (const report_case& c : cases) {
    std::vector<terminal_event> out = decoded(c.bytes);
    ASSERT_FALSE(out.empty()) << c.name;
    // The last event is the one to check, as some cases need a press first to set up the state
    // that a release or drag then changes.
    const terminal_event& e = out.back();
    ASSERT_EQ(e.kind, terminal_event::mouse) << c.name;
    EXPECT_EQ(e.report.column, c.column) << c.name;
    EXPECT_EQ(e.report.row, c.row) << c.name;
    EXPECT_EQ(e.report.buttons, c.buttons) << c.name;
    EXPECT_TRUE(keys_of(out).empty()) << c.name;
  }
}

TEST(terminal_keys, the_terminals_answers_are_replies_not_keys) {
  std::vector<terminal_event> out = decoded("\033_Gi=31;OK\033\\q\033[?62;4;22c\033[6;20;10t");
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0].kind, terminal_event::reply);
  EXPECT_EQ(out[0].reply_kind, 'G');
  EXPECT_EQ(out[0].reply_text, "i=31;OK");
  EXPECT_EQ(out[1].typed.ascii, 'q');
  EXPECT_EQ(out[2].reply_kind, 'c');
  EXPECT_EQ(out[2].reply_text, "62;4;22");
  EXPECT_EQ(out[3].reply_kind, 't');
  EXPECT_EQ(out[3].reply_text, "6;20;10");
}

// An unterminated CSI (ESC [ then endless digits) is given up once it is longer than any
// real sequence: nothing of it is held, and what follows is read as keys again.
TEST(terminal_keys, an_endless_control_sequence_is_dropped_not_held) {
  // A plain sequence, a mouse report and a private one, as the length limit has to hold for each.
  for (std::string start : {"\033[", "\033[<", "\033[?"}) {
    std::string endless = start;
    endless.append(100'000, '1');
    terminal_key_decoder d(timeout);
    std::vector<terminal_event> out;
    size_t most_held = 0;
    // The clock stays at 0, so the wait cannot run out and the length limit alone must end the
    // sequence.
    for (char c : endless) {
      d.feed(uint8_t(c), 0, out);
      if (d.holding()) ++most_held;
    }
    EXPECT_LT(most_held, 100u) << start;
    // Unlike a sequence cut short by time, an overlong one is not replayed, so no Esc may appear.
    for (const terminal_event& e : out) EXPECT_NE(e.typed.ascii, 27) << start;
    // The sequence's own bytes are gone; the digits after it are keys.
    EXPECT_GT(out.size(), 99'000u) << start;
    out.clear();
    // An ordinary arrow key must decode again, which shows that no part of the dropped sequence
    // lingers.
    for (char c : std::string("\033[A")) d.feed(uint8_t(c), 0, out);
    ASSERT_EQ(out.size(), 1u) << start;
    EXPECT_EQ(out[0].typed.scan, key_up.scan) << start;
  }
}

TEST(terminal_keys, an_endless_string_is_dropped_not_held) {
  std::string endless("\033_G");
  endless.append(5000, 'a');
  std::vector<terminal_event> out = decoded(endless);
  for (const terminal_event& e : out) EXPECT_NE(e.typed.ascii, 27);
  // The decoder inside decoded is gone when that call returns, so a second one gets the same bytes
  // in order to be asked whether it still holds any.
  terminal_key_decoder d(timeout);
  std::vector<terminal_event> more;
  for (char c : endless) d.feed(uint8_t(c), 0, more);
  EXPECT_FALSE(d.holding());
}
