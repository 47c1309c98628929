// SPDX-License-Identifier: MIT
#include "present/terminal/tmux_passthrough.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace host;

namespace {

struct wrap_case {
  const char* name;
  std::string before, kept, given, wrapped;
};

TEST(TmuxPassthrough, wraps_each_string_with_its_escapes_doubled) {
  const wrap_case cases[] = {
      {"a query: one string, then the requests that follow it", "", "",
       "\033_Gi=31;AAAA\033\\\033[16t\033[c",
       "\033Ptmux;\033\033_Gi=31;AAAA\033\033\\\033\\\033Ptmux;\033\033[16t\033\033[c\033\\"},
      {"kitty's chunks one by one, what came before kept", "\033[5;10H", "\033[5;10H",
       "\033_Gm=1;AB\033\\\033_Gm=0;CD\033\\",
       "\033Ptmux;\033\033_Gm=1;AB\033\033\\\033\\\033Ptmux;\033\033_Gm=0;CD\033\033\\\033\\"},
      {"a backslash that ends no string", "", "", "\033Pq#0\\\033\\",
       "\033Ptmux;\033\033Pq#0\\\033\033\\\033\\"},
      {"nothing to wrap", "\033[H", "\033[H", "", ""},
  };
  for (const wrap_case& c : cases) {
    std::vector<char> out(c.before.begin(), c.before.end());
    out.insert(out.end(), c.given.begin(), c.given.end());
    wrap_for_tmux(out, c.before.size());
    EXPECT_EQ(std::string(out.begin(), out.end()), c.kept + c.wrapped) << c.name;
  }
}

}  // namespace
