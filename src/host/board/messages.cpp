// SPDX-License-Identifier: MIT
#include "board/messages.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace host {
namespace {

// The length of the UTF-8 sequence that starts `text` if it is well formed and encodes a
// printable character; 0 for a control character (C0, DEL, C1) or a byte that starts no such
// sequence.
size_t utf8_sequence_length(std::string_view text) {
  auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = at(0);
  if (lead < 0x80) return lead >= 0x20 && lead != 0x7F ? 1 : 0;
  size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (n == 0 || lead > 0xF4 || text.size() < n) return 0;
  uint32_t code = lead & (0x7F >> n);
  for (size_t i = 1; i < n; ++i) {
    if ((at(i) & 0xC0) != 0x80) return 0;
    code = code << 6 | (at(i) & 0x3F);
  }
  constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
  bool well_formed = code >= least[n] && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
  return well_formed && code >= 0xA0 ? n : 0;
}

}  // namespace

void host_error(const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program_name(), what.c_str());
}

std::string printable(std::string_view text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    auto byte = static_cast<unsigned char>(text[i]);
    size_t n = utf8_sequence_length(text.substr(i));
    if (n > 0 && byte != '\\') {
      out.append(text.substr(i, n));
      i += n;
      continue;
    }
    out +=
        byte == '\\' ? std::string("\\\\") : std::string("\\x") + hex[byte >> 4] + hex[byte & 15];
    ++i;
  }
  return out;
}

std::string shown_value(std::string_view text) {
  if (text.size() <= shown_value_bytes) return printable(text);
  size_t cut = shown_value_bytes;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // whole chars
  return printable(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace host
