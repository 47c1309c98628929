// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "board/messages.h"
#include "machine/environment.h"

using namespace host;

namespace {

// Checks how text from environment variables becomes a settings object, and what message a refused
// value gives. parse_settings gets its variables through lookup, which reads the shared map env,
// so a test fills env first and then parses. parse_settings, parse_keys and parse_mouse give a
// result that is false for good text and otherwise holds the message. Key and mouse scripts are
// also parsed directly, without env. Because env outlives a test, each test that calls
// parse_settings assigns or clears it first.
std::map<std::string, std::string> env;
// A name not in the map gives nullptr, which differs from a variable set to nothing: an empty
// INTRO_SCALE is refused, an unset one is not. The pointer leads into the map's own string, so it
// holds only until env changes.
const char* lookup(const char* name) {
  auto it = env.find(name);
  return it == env.end() ? nullptr : it->second.c_str();
}

}  // namespace

TEST(settings, defaults_without_variables) {
  env.clear();
  settings s;
  EXPECT_FALSE(parse_settings(lookup, s));
  EXPECT_EQ(s.display, display_kind::automatic);
  // 0 lies outside the 1 to 16 that INTRO_SCALE accepts, so it can't be confused with a scale
  // somebody asked for.
  EXPECT_EQ(s.scale, 0);
  EXPECT_EQ(s.clock, clock_kind::real);
  EXPECT_FALSE(s.keys_scripted);
  EXPECT_EQ(s.console, console_kind::utf8);
  EXPECT_FALSE(s.stats);
  EXPECT_EQ(s.rate, record_rate::half);
  EXPECT_EQ(s.terminal, terminal_kind::automatic);
  EXPECT_EQ(s.look, picture_look::automatic);
  EXPECT_EQ(s.rate_kept, refresh_rate::dos);
  EXPECT_FALSE(s.gl_shader_only);
}

TEST(settings, good_values) {
  // Where the test above names a default, the value here is a different one, so an ignored
  // variable would show. 16 is the largest scale accepted.
  env = {{"INTRO_DISPLAY", "headless"},    {"INTRO_SCALE", "16"},
         {"INTRO_CLOCK", "virtual"},       {"INTRO_KEYS", "enter@0 x@700"},
         {"INTRO_DUMP", "a.dump"},         {"INTRO_STATS", "1"},
         {"INTRO_CONSOLE", "dos"},         {"INTRO_RECORD_RATE", "all"},
         {"INTRO_TERMINAL", "sixel"},      {"INTRO_LOOK", "crt"},
         {"INTRO_RATE", "display"},        {"INTRO_GL_SCALING", "shader"},
         {"INTRO_TERMINAL_COLOURS", "256"}};
  settings s;
  ASSERT_FALSE(parse_settings(lookup, s));
  EXPECT_EQ(s.display, display_kind::headless);
  EXPECT_EQ(s.scale, 16);
  EXPECT_EQ(s.clock, clock_kind::virtual_time);
  // Only the count is checked, one item each for enter@0 and x@700; scripted_keys checks what an
  // item becomes.
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.dump_path, "a.dump");
  EXPECT_TRUE(s.stats);
  EXPECT_EQ(s.console, console_kind::dos);
  EXPECT_EQ(s.rate, record_rate::all);
  EXPECT_EQ(s.terminal, terminal_kind::sixel);
  EXPECT_EQ(s.colours, terminal_colours::palette);
  EXPECT_EQ(s.look, picture_look::crt);
  EXPECT_EQ(s.rate_kept, refresh_rate::display);
  EXPECT_TRUE(s.gl_shader_only);
}

TEST(settings, a_bad_value_names_the_variable_and_what_it_accepts) {
  struct Case {
    const char* variable;
    const char* value;
    const char* accepted;
  };
  // A scale is digits alone: "+2", " 2" and "016" are refused, although frame numbers in scripts
  // may have leading zeros. Words must match in case too, so CRT is refused where crt is good.
  const Case cases[] = {
      {"INTRO_DISPLAY", "x11", "window, headless or terminal"},
      {"INTRO_SCALE", "0", "1 to 16"},
      {"INTRO_SCALE", "17", "1 to 16"},
      {"INTRO_SCALE", "2x", "1 to 16"},
      {"INTRO_SCALE", "", "1 to 16"},
      {"INTRO_SCALE", " 2", "1 to 16"},
      {"INTRO_SCALE", "2 ", "1 to 16"},
      {"INTRO_SCALE", "+2", "1 to 16"},
      {"INTRO_SCALE", "016", "1 to 16"},
      {"INTRO_CLOCK", "fast", "real or virtual"},
      {"INTRO_KEYS", "enter", "KEY@FRAME"},
      {"INTRO_DUMP", "", "file path"},
      {"INTRO_RECORD", "", "file path"},
      {"INTRO_SCREENSHOT", "", "file path"},
      {"INTRO_RECORD_RATE", "every", "half or all"},
      {"INTRO_STATS", "yes", "1"},
      {"INTRO_CONSOLE", "latin1", "utf8 or dos"},
      {"INTRO_TERMINAL", "iterm", "auto, blocks, sixel or kitty"},
      {"INTRO_TERMINAL_COLOURS", "8", "auto, 16, 256 or 24bit"},
      {"INTRO_LOOK", "CRT", "auto, sharp or crt"},
      {"INTRO_RATE", "60", "dos or display"},
      {"INTRO_GL_SCALING", "gpu", "auto or shader"},
  };
  for (const Case& c : cases) {
    // Assigning replaces the whole map, so one row's variable can't cause the next row's message.
    env = {{c.variable, c.value}};
    settings s;
    auto e = parse_settings(lookup, s);
    // ASSERT and not EXPECT, because the next lines read the message through e.
    ASSERT_TRUE(e) << c.variable << "=" << c.value;
    EXPECT_NE(e->find(c.variable), std::string::npos) << *e;
    EXPECT_NE(e->find(c.accepted), std::string::npos) << *e;
  }
}

TEST(settings, scripted_keys) {
  struct Case {
    const char* text;
    bool good;
    // Frame, ASCII code and scan code, in that order. A plain character has scan code 0, a key
    // without a character has ASCII 0, as up does with 0x48, and enter, esc and space have both.
    std::vector<scripted_key> keys;
  };
  // The last @ splits key from frame, so @@5 is the character @ at frame 5, while @5 has no key.
  // Items may share a frame but not go backwards. ctrl with a letter gives its place in the
  // alphabet, a as 1 and z as 26; alt gives ASCII 0 and a scan code, 0x2D for x. Modifiers fit
  // only some keys: ctrl+home is good, ctrl+enter is not.
  const Case cases[] = {
      {"", true, {}},
      {"enter@0 x@700", true, {{0, 13, 0x1C}, {700, 'x', 0}}},
      {"  space@3\tesc@3 ", true, {{3, 32, 0x39}, {3, 27, 0x01}}},
      {"@@5 up@6 f12@7", true, {{5, '@', 0}, {6, 0, 0x48}, {7, 0, 0x86}}},
      {"x@2 y@1", false, {}},  // out of frame order
      {"x@", false, {}},
      {"@5", false, {}},
      {"xy@5", false, {}},  // neither one character nor a name
      {"x@-1", false, {}},
      {"x@1e3", false, {}},
      {"f13@1", false, {}},
      {"x@323216023145", true, {{323216023145, 'x', 0}}},  // the last frame a script may name
      {"x@323216023146", false, {}},
      {"x@1000000000000", false, {}},
      {"x@99999999999999999999999", false, {}},  // past what 64 bits hold
      {"x@18446744073709551621", false, {}},     // 2^64 + 5: 5 once 64 bits wrap
      {"x@0000000000000000000007", true, {{7, 'x', 0}}},
      // Names in any case, modifiers joined by + or -.
      {"ESC@1 Enter@2 PgUp@3 pgdn@4 Home@5 end@6 ins@7 DEL@8",
       true,
       {{1, 27, 0x01},
        {2, 13, 0x1C},
        {3, 0, 0x49},
        {4, 0, 0x51},
        {5, 0, 0x47},
        {6, 0, 0x4F},
        {7, 0, 0x52},
        {8, 0, 0x53}}},
      {"ctrl+a@1 Ctrl-Z@2 alt+x@3 ALT-a@4",
       true,
       {{1, 1, 0}, {2, 26, 0}, {3, 0, 0x2D}, {4, 0, 0x1E}}},
      {"shift+f1@1 ctrl-f12@2 alt+f4@3 shift+tab@4 ctrl+home@5 alt-del@6 ctrl+up@7",
       true,
       {{1, 0, 0x54},
        {2, 0, 0x8A},
        {3, 0, 0x6B},
        {4, 0, 0x0F},
        {5, 0, 0x77},
        {6, 0, 0xA3},
        {7, 0, 0x8D}}},
      {"-@1 +@2 A@3", true, {{1, '-', 0}, {2, '+', 0}, {3, 'A', 0}}},  // characters as they are
      {"ctrl+@1", false, {}},
      {"ctrl+1@1", false, {}},
      {"shift+a@1", false, {}},  // the capital is written A
      {"ctrl+enter@1", false, {}},
      {"alt+tab@1", false, {}},
      {"meta+a@1", false, {}},
      {"ctrl+ab@1", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<scripted_key> keys;
    auto e = parse_keys(c.text, keys);
    ASSERT_EQ(!e, c.good) << '"' << c.text << '"' << (e ? ": " + *e : "");
    // After a refusal the contents of keys are not looked at, so callers can't take from this test
    // that they are empty.
    if (!c.good) continue;
    ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].frame, c.keys[i].frame) << c.text;
      EXPECT_EQ(keys[i].ascii, c.keys[i].ascii) << c.text;
      EXPECT_EQ(keys[i].scan, c.keys[i].scan) << c.text;
    }
  }
}

TEST(settings, mouse_scripts_in_frame_order) {
  struct Case {
    const char* text;
    const char* wrong;  // what the message says, or nullptr for a good script
    std::vector<scripted_mouse> mouse;
  };
  // x runs from 0 to 319, y from 0 to 199 and buttons from 0 to 7; left out, the buttons are 0. An
  // empty coordinate counts as off the screen, and an empty buttons field as naming no buttons. Of
  // these rows, only the one without a comma and the one without an @ are refused for their shape.
  const Case cases[] = {
      {"", nullptr, {}},
      {"160,100@0 200,100,1@10", nullptr, {{0, 160, 100, 0}, {10, 200, 100, 1}}},
      {" 0,0,7@3\t319,199,0@3 ", nullptr, {{3, 0, 0, 7}, {3, 319, 199, 0}}},
      {"5,6,2@323216023145", nullptr, {{323216023145, 5, 6, 2}}},
      {"1,1@2 1,1@1", "comes before the item ahead of it", {}},
      {"320,0@1", "off the screen", {}},
      {"0,200@1", "off the screen", {}},
      {"-1,0@1", "off the screen", {}},
      {"1,1,8@1", "names no buttons", {}},
      {"1,1,@1", "names no buttons", {}},
      {"1,1,1,1@1", "names no buttons", {}},
      {"1@1", "is not X,Y[,BUTTONS]@FRAME", {}},
      {"1,1", "is not X,Y[,BUTTONS]@FRAME", {}},
      {",@1", "off the screen", {}},
      {"1,1@", "has no frame number", {}},
      {"1,1@323216023146", "names a frame past the last", {}},
      {"1,1@18446744073709551621", "names a frame past the last", {}},
      {"0x10,1@1", "off the screen", {}},
      {"0199,0199@5", nullptr, {{5, 199, 199, 0}}},  // leading zeros, as frame numbers take them
      {"000000000000319,0,0001@6", nullptr, {{6, 319, 0, 1}}},
      {"0000000000000320,0@1", "off the screen", {}},
      {"00,00@1", nullptr, {{1, 0, 0, 0}}},
  };
  for (const Case& c : cases) {
    std::vector<scripted_mouse> mouse;
    auto e = parse_mouse(c.text, mouse);
    // wrong doubles as the flag: a row with nullptr has to parse, the others have to be refused.
    ASSERT_EQ(!e, c.wrong == nullptr) << '"' << c.text << '"' << (e ? ": " + *e : "");
    if (e) {
      EXPECT_NE(e->find(c.wrong), std::string::npos) << c.text << ": " << *e;
      EXPECT_NE(e->find("INTRO_MOUSE accepts"), std::string::npos) << *e;
      continue;
    }
    ASSERT_EQ(mouse.size(), c.mouse.size()) << c.text;
    for (size_t i = 0; i < mouse.size(); ++i) {
      EXPECT_EQ(mouse[i].frame, c.mouse[i].frame) << c.text;
      EXPECT_EQ(mouse[i].x, c.mouse[i].x) << c.text;
      EXPECT_EQ(mouse[i].y, c.mouse[i].y) << c.text;
      EXPECT_EQ(mouse[i].buttons, c.mouse[i].buttons) << c.text;
    }
  }
}

TEST(settings, a_frame_past_the_last_is_named_so) {
  std::vector<scripted_key> keys;
  // 10^12 fits easily in 64 bits, so it is the limit on frames that refuses this number and not an
  // overflow.
  auto e = parse_keys("x@1000000000000", keys);
  ASSERT_TRUE(e);
  EXPECT_NE(e->find("past the last"), std::string::npos) << *e;
  EXPECT_NE(e->find("0 to 323216023145"), std::string::npos) << *e;
}

TEST(settings, printable_escapes_what_could_drive_a_terminal) {
  struct Case {
    const char* name;
    std::string text, shown;
  };
  // An escaped byte becomes four visible characters. A backslash in the text is doubled, so that a
  // typed \x1B can't be mistaken for an escaped ESC. Well-formed UTF-8 stays, except C1 controls
  // such as C2 9B; malformed bytes are escaped one by one. The 2J has a literal of its own because
  // the hex escape before it would otherwise take in the 2.
  const Case cases[] = {
      {"plain", "window", "window"},
      {"escape sequence", "\x1B[2J", "\\x1B[2J"},
      {"bell, tab, line feed, DEL", "a\a\t\n\x7F", "a\\x07\\x09\\x0A\\x7F"},
      {"backslash doubled", "a\\x1B", "a\\\\x1B"},
      {"UTF-8 kept", "\xC3\xA4\xE2\x96\x80\xF0\x9F\x98\x80",
       "\xC3\xA4\xE2\x96\x80\xF0\x9F\x98\x80"},
      {"C1 control (CSI)",
       "\xC2\x9B"
       "2J",
       "\\xC2\\x9B"
       "2J"},
      {"no-break space kept", "\xC2\xA0", "\xC2\xA0"},
      {"stray continuation", "\x80x", "\\x80x"},
      {"cut sequence", "x\xE2\x96", "x\\xE2\\x96"},
      {"overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
      {"overlong, three bytes", "\xE0\x80\xAF", "\\xE0\\x80\\xAF"},
      {"surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},
      {"invalid lead", "\xFF", "\\xFF"},
      {"NUL inside", std::string("a\0b", 3), "a\\x00b"},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.name;
}

// A bad value of any length is one short line: its start, then its size.
TEST(settings, a_long_bad_value_is_quoted_by_its_start_and_its_size) {
  const std::string long_word(128 * 1024, 'q');
  std::vector<scripted_key> keys;
  // The first item is good, so the quoted text has to start at the item at fault and not at the
  // start of the script.
  std::string script = "enter@0 ";
  script += long_word;
  script += "@5";
  auto e = parse_keys(script.c_str(), keys);
  ASSERT_TRUE(e);
  std::string quoted = long_word.substr(0, shown_value_bytes);
  // 128 * 1024 letters are 131072 bytes and the @5 adds 2: the size is that of the whole item,
  // frame included.
  quoted += "... (131074 bytes)";
  EXPECT_NE(e->find(quoted), std::string::npos) << e->substr(0, 400);
  EXPECT_LT(e->size(), 1000u);
  // Cut between whole characters: a value of two-byte letters keeps none of its halves.
  std::string letters;
  // 150 letters of two bytes make 300; the 200 bytes kept are exactly 100 letters.
  for (int i = 0; i < 150; ++i) letters += "\xC3\xA4";
  EXPECT_EQ(shown_value(letters), letters.substr(0, 200) + "... (300 bytes)");
  EXPECT_EQ(shown_value("short"), "short");
  // Here the frame number is the long part, 5000 digits behind a good key, and the message must
  // stay just as short.
  std::string far = "x@";
  far.append(5000, '7');
  auto bad = parse_keys(far.c_str(), keys);
  ASSERT_TRUE(bad);
  EXPECT_LT(bad->size(), 1000u) << bad->substr(0, 400);
}

// cmd's set VAR="value" keeps the quotes: such a value is refused with the forms that work.
TEST(settings, a_value_in_double_quotes_is_refused_with_the_forms_that_work) {
  env = {{"INTRO_KEYS", "\"enter@0 x@70\""}};
  settings s;
  auto e = parse_settings(lookup, s);
  ASSERT_TRUE(e);
  // The message puts quotes of its own around the value, hence two at each end, and then repeats
  // the value without its quotes in both commands.
  EXPECT_EQ(*e,
            "INTRO_KEYS=\"\"enter@0 x@70\"\": the value is in double quotes, which cmd keeps as "
            "part of it; write set \"INTRO_KEYS=enter@0 x@70\" in cmd, or $env:INTRO_KEYS = "
            "\"enter@0 x@70\" in PowerShell");
  env = {{"INTRO_DUMP", "\"show.dump\""}};
  e = parse_settings(lookup, s);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->find("INTRO_DUMP=\"\"show.dump\"\": the value is in double quotes"), 0u) << *e;
  // Only a value with a quote at both ends is refused. a"b" merely ends with one, and in "@5 the
  // quote is the key itself, at frame 5.
  env = {{"INTRO_DUMP", "a\"b\""}, {"INTRO_KEYS", "\"@5"}};  // quotes inside or on one side only
  EXPECT_FALSE(parse_settings(lookup, s));
  env.clear();
}

TEST(settings, a_video_picture_is_a_size_a_look_and_a_rate_for_a_video) {
  struct Case {
    std::map<std::string, std::string> env;
    std::string said;  // the message's start; empty: good
  };
  // 7680x2590 is 19891200 pixels, just over FFV1's 19884104, while 7680x2588 further down is
  // 19875840 and fits. 8000x4000 has fewer pixels than the 7680x4320 taken for a.mp4 below, so its
  // pixel count is not what refuses it. The file's ending counts in either case, and a.MKV is
  // quoted as written.
  const Case cases[] = {
      {{{"INTRO_RECORD", "a.mp4"},
        {"INTRO_RECORD_SIZE", "3840x2160"},
        {"INTRO_RECORD_LOOK", "crt"},
        {"INTRO_RECORD_FPS", "60"}},
       ""},
      {{{"INTRO_RECORD", "a.mkv"}, {"INTRO_RECORD_SIZE", "1921x1080"}},
       "INTRO_RECORD_SIZE=\"1921x1080\": INTRO_RECORD_SIZE accepts WIDTHxHEIGHT, even numbers"},
      {{{"INTRO_RECORD", "a.mp4"}, {"INTRO_RECORD_SIZE", "300x200"}},
       "INTRO_RECORD_SIZE=\"300x200\""},
      {{{"INTRO_RECORD", "a.mp4"}, {"INTRO_RECORD_SIZE", "8000x4000"}},
       "INTRO_RECORD_SIZE=\"8000x4000\""},
      {{{"INTRO_RECORD", "a.mkv"}, {"INTRO_RECORD_SIZE", "7680x4320"}},
       "INTRO_RECORD_SIZE=\"7680x4320\" is too large for a.mkv: FFV1 (.mkv) takes frames of at "
       "most 19884104 pixels"},
      {{{"INTRO_RECORD", "a.MKV"}, {"INTRO_RECORD_SIZE", "7680x2590"}},
       "INTRO_RECORD_SIZE=\"7680x2590\" is too large for a.MKV"},
      {{{"INTRO_RECORD", "a.mkv"}, {"INTRO_RECORD_SIZE", "5792x4320"}},
       "INTRO_RECORD_SIZE=\"5792x4320\" is too large"},
      {{{"INTRO_RECORD", "a.mp4"}, {"INTRO_RECORD_SIZE", "1920 x 1080"}},
       "INTRO_RECORD_SIZE=\"1920 x 1080\""},
      {{{"INTRO_RECORD", "a.gif"}, {"INTRO_RECORD_SIZE", "1920x1080"}},
       "INTRO_RECORD_SIZE is for a video recording"},
      {{{"INTRO_RECORD", "a.mp4"}, {"INTRO_RECORD_LOOK", "crt"}},
       "INTRO_RECORD_LOOK shapes a video of INTRO_RECORD_SIZE"},
      {{{"INTRO_RECORD", "a.mp4"}, {"INTRO_RECORD_SIZE", "640x480"}, {"INTRO_RECORD_FPS", "50"}},
       "INTRO_RECORD_FPS=\"50\": INTRO_RECORD_FPS accepts dos or 60"},
  };
  for (const Case& c : cases) {
    env = c.env;
    settings s;
    auto e = parse_settings(lookup, s);
    // The values below belong to the one good row; another good row with a different picture would
    // need its own.
    if (c.said.empty()) {
      ASSERT_FALSE(e) << *e;
      EXPECT_EQ(s.video.width, 3840);
      EXPECT_EQ(s.video.height, 2160);
      EXPECT_EQ(s.video.look, picture_look::crt);
      EXPECT_TRUE(s.video.sixty);
    } else {
      ASSERT_TRUE(e) << c.said;
      EXPECT_EQ(e->find(c.said), 0u) << *e;
    }
  }
  // The largest each container takes: H.264 and VP9 8K, FFV1 a quarter frame within its limit.
  const std::pair<const char*, const char*> taken[] = {{"a.mp4", "7680x4320"},
                                                       {"a.webm", "7680x4320"},
                                                       {"a.mkv", "5120x3840"},
                                                       {"a.mkv", "7680x2588"},
                                                       {"a.mkv", "4000x4320"}};
  for (auto [file, size] : taken) {
    env = {{"INTRO_RECORD", file}, {"INTRO_RECORD_SIZE", size}};
    settings s;
    auto e = parse_settings(lookup, s);
    // The text after << is evaluated only when the check fails, so *e is not read when there is no
    // message.
    EXPECT_FALSE(e) << file << " " << size << ": " << *e;
  }
  env.clear();
}
