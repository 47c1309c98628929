// SPDX-License-Identifier: MIT
#include "present/terminal/tmux_passthrough.h"

#include <cstring>

namespace host {
namespace {

constexpr char escape = '\033';
constexpr char passthrough_start[] = "\033Ptmux;";
constexpr char string_end[] = "\033\\";

void append(std::vector<char>& out, const char* text) {
  out.insert(out.end(), text, text + std::strlen(text));
}

}  // namespace

void wrap_for_tmux(std::vector<char>& out, size_t from) {
  if (from >= out.size()) return;
  // The tail is copied aside first, since out is cut back to `from` and refilled with longer text.
  std::vector<char> body(out.begin() + long(from), out.end());
  out.resize(from);
  size_t at = 0;
  while (at < body.size()) {
    size_t end = at;
    while (end < body.size() && !(end > at && body[end - 1] == escape && body[end] == '\\')) ++end;
    if (end < body.size()) ++end;  // the terminator's backslash is the piece's last byte
    append(out, passthrough_start);
    for (size_t i = at; i < end; ++i) {
      if (body[i] == escape) out.push_back(escape);
      out.push_back(body[i]);
    }
    append(out, string_end);
    at = end;
  }
}

}  // namespace host
