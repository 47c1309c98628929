#include "machine/settings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace host;

namespace {

std::map<std::string, std::string> env;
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
  EXPECT_EQ(s.scale, 0);
  EXPECT_EQ(s.clock, clock_kind::real);
  EXPECT_FALSE(s.keys_scripted);
  EXPECT_EQ(s.console, console_kind::utf8);
  EXPECT_FALSE(s.stats);
  EXPECT_EQ(s.rate, record_rate::half);
}

TEST(settings, good_values) {
  env = {{"INTRO_DISPLAY", "headless"},   {"INTRO_SCALE", "16"},       {"INTRO_CLOCK", "virtual"},
         {"INTRO_KEYS", "enter@0 x@700"}, {"INTRO_DUMP", "a.dump"},    {"INTRO_STATS", "1"},
         {"INTRO_CONSOLE", "dos"},        {"INTRO_RECORD_RATE", "all"}};
  settings s;
  ASSERT_FALSE(parse_settings(lookup, s));
  EXPECT_EQ(s.display, display_kind::headless);
  EXPECT_EQ(s.scale, 16);
  EXPECT_EQ(s.clock, clock_kind::virtual_time);
  ASSERT_EQ(s.keys.size(), 2u);
  EXPECT_EQ(s.dump_path, "a.dump");
  EXPECT_TRUE(s.stats);
  EXPECT_EQ(s.console, console_kind::dos);
  EXPECT_EQ(s.rate, record_rate::all);
}

TEST(settings, a_bad_value_names_the_variable_and_what_it_accepts) {
  struct Case {
    const char* variable;
    const char* value;
    const char* accepted;
  };
  const Case cases[] = {
      {"INTRO_DISPLAY", "x11", "window, headless or terminal"},
      {"INTRO_SCALE", "0", "1 to 16"},
      {"INTRO_SCALE", "17", "1 to 16"},
      {"INTRO_SCALE", "2x", "1 to 16"},
      {"INTRO_SCALE", "", "1 to 16"},
      {"INTRO_CLOCK", "fast", "real or virtual"},
      {"INTRO_KEYS", "enter", "KEY@FRAME"},
      {"INTRO_DUMP", "", "file path"},
      {"INTRO_RECORD", "", "file path"},
      {"INTRO_SCREENSHOT", "", "file path"},
      {"INTRO_RECORD_RATE", "every", "half or all"},
      {"INTRO_STATS", "yes", "1"},
      {"INTRO_CONSOLE", "latin1", "utf8 or dos"},
  };
  for (const Case& c : cases) {
    env = {{c.variable, c.value}};
    settings s;
    auto e = parse_settings(lookup, s);
    ASSERT_TRUE(e) << c.variable << "=" << c.value;
    EXPECT_NE(e->find(c.variable), std::string::npos) << *e;
    EXPECT_NE(e->find(c.accepted), std::string::npos) << *e;
  }
}

TEST(settings, scripted_keys) {
  struct Case {
    const char* text;
    bool good;
    std::vector<scripted_key> keys;
  };
  const Case cases[] = {
      {"", true, {}},
      {"enter@0 x@700", true, {{0, 13, 0x1C}, {700, 'x', 0}}},
      {"  space@3\tesc@3 ", true, {{3, 32, 0x39}, {3, 27, 0x01}}},
      {"@@5 up@6 f12@7", true, {{5, '@', 0}, {6, 0, 0x48}, {7, 0, 0x86}}},
      {"x@2 y@1", false, {}},    // out of frame order
      {"x@", false, {}},
      {"@5", false, {}},
      {"xy@5", false, {}},       // neither one character nor a name
      {"x@-1", false, {}},
      {"x@1e3", false, {}},
      {"f13@1", false, {}},
  };
  for (const Case& c : cases) {
    std::vector<scripted_key> keys;
    auto e = parse_keys(c.text, keys);
    ASSERT_EQ(!e, c.good) << '"' << c.text << '"' << (e ? ": " + *e : "");
    if (!c.good) continue;
    ASSERT_EQ(keys.size(), c.keys.size()) << c.text;
    for (size_t i = 0; i < keys.size(); ++i) {
      EXPECT_EQ(keys[i].frame, c.keys[i].frame) << c.text;
      EXPECT_EQ(keys[i].ascii, c.keys[i].ascii) << c.text;
      EXPECT_EQ(keys[i].scan, c.keys[i].scan) << c.text;
    }
  }
}
