// SPDX-License-Identifier: MIT
// Compiles our scroller message the way the scroller does and checks the
// shape the scroller's timing is built around.
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace {

// Checks the embedded message without a test framework: the first fault found goes to standard
// error and makes the exit status 1. The bytes after the initialiser are zero.
char text[3800] = {
#include "message.inc"
};

// Counts the bytes before '<'; the full stops at both ends are part of it, which leaves 3,610
// bytes between them.
constexpr std::size_t kLength = 3740;
constexpr std::size_t kLeadingStops = 48;
constexpr std::size_t kTrailingStops = 82;

}  // namespace

int main() {
  // Bounded by the array, so a message without '<' is reported instead of being searched past its
  // end.
  const void* end = std::memchr(text, '<', sizeof text);
  if (end == nullptr) {
    std::fprintf(stderr, "message.inc: no '<' terminator\n");
    return 1;
  }
  const std::size_t length = static_cast<const char*>(end) - text;
  if (length != kLength) {
    std::fprintf(stderr, "message.txt: %zu bytes embedded, expected %zu\n", length, kLength);
    return 1;
  }

  std::size_t leading = 0;
  while (leading < length && text[leading] == '.') ++leading;
  std::size_t trailing = 0;
  while (trailing < length && text[length - 1 - trailing] == '.') ++trailing;
  if (leading != kLeadingStops || trailing != kTrailingStops) {
    std::fprintf(stderr,
                 "message.txt: starts with %zu and ends with %zu full stops, "
                 "expected %zu and %zu\n",
                 leading, trailing, kLeadingStops, kTrailingStops);
    return 1;
  }
  return 0;
}
