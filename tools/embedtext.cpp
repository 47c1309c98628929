// SPDX-License-Identifier: MIT
// embedtext: turns the scroller's message into the bytes of a C++ initializer
// list, checking that every character has a glyph in the font.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "scroll.h"

namespace {

// The scroller's text buffer, terminator included.
constexpr std::size_t kCapacity = scroller::text_size;
constexpr char kTerminator = '<';
constexpr std::size_t kBytesPerLine = 16;

struct Fault {
  std::string what;
};

bool has_glyph(unsigned char c) {
  return (c >= 'a' && c <= 'z') || c == ' ' ||
         std::string_view("@.!/:-").find(static_cast<char>(c)) != std::string_view::npos;
}

// ä ö ü arrive as UTF-8 and leave as their code page 437 bytes.
std::optional<unsigned char> umlaut_cp437(unsigned char lead, unsigned char trail) {
  if (lead != 0xc3) return std::nullopt;
  switch (trail) {
    case 0xa4:
      return 0x84;  // ä
    case 0xb6:
      return 0x94;  // ö
    case 0xbc:
      return 0x81;  // ü
    default:
      return std::nullopt;
  }
}

std::string hex_byte(unsigned char c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "0x%02x", c);
  return buf;
}

// Names the character starting at text[i] for a fault message.
std::string describe(std::string_view text, std::size_t i) {
  const auto c = static_cast<unsigned char>(text[i]);
  if (c >= 0x20 && c < 0x7f) return "'" + std::string(1, text[i]) + "'";
  if (c < 0x80) return "byte " + hex_byte(c);
  std::size_t length = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
  bool utf8 = length > 1 && i + length <= text.size();
  for (std::size_t k = 1; utf8 && k < length; ++k) {
    utf8 = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
  }
  if (!utf8) return "byte " + hex_byte(c) + " (not UTF-8)";
  return "'" + std::string(text.substr(i, length)) + "'";
}

// Applies the embedding rule; throws Fault naming the first offending
// character by line and column.
std::string embed(std::string_view text) {
  std::string bytes;
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < text.size(); ++i, ++column) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      if (i + 1 == text.size()) break;  // the file's final line break
      bytes += ' ';
      ++line;
      column = 0;
      continue;
    }
    const std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column);
    if (c == '<' || c == '>') {
      throw Fault{where + ": '" + std::string(1, text[i]) +
                  "' is reserved: '<' and '>' mark ends in the scroller's text"};
    }
    if (has_glyph(c)) {
      bytes += static_cast<char>(c);
      continue;
    }
    if (i + 1 < text.size()) {
      if (auto cp437 = umlaut_cp437(c, static_cast<unsigned char>(text[i + 1]))) {
        bytes += static_cast<char>(*cp437);
        ++i;
        continue;
      }
    }
    throw Fault{where + ": " + describe(text, i) +
                " has no glyph (allowed: a-z \xc3\xa4 \xc3\xb6 \xc3\xbc "
                "@ . ! / : - and space)"};
  }
  if (bytes.empty()) throw Fault{"the message is empty"};
  if (bytes.size() + 1 > kCapacity) {
    throw Fault{"the message has " + std::to_string(bytes.size()) +
                " bytes; with its terminator it must fit in " + std::to_string(kCapacity)};
  }
  return bytes;
}

// Bytes above 0x7f are written as character literals: as plain integers
// they would be a narrowing error in a char array's initializer.
std::string as_initializer(std::string_view bytes) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::string item = hex_byte(c);
    if (c > 0x7f) item = "'\\x" + item.substr(2) + "'";
    out += item + ',';
    out += (i + 1) % kBytesPerLine == 0 ? '\n' : ' ';
  }
  if (bytes.size() % kBytesPerLine != 0) out.back() = '\n';
  out += "'";
  out += kTerminator;
  out += "'\n";
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: embedtext MESSAGE_TXT OUT_INC\n";
    return 2;
  }
  const std::string in_path = argv[1];
  const std::string out_path = argv[2];

  std::ifstream in(in_path, std::ios::binary);
  if (!in) {
    std::cerr << in_path << ": cannot open\n";
    return 1;
  }
  std::ostringstream text;
  text << in.rdbuf();

  std::string bytes;
  try {
    bytes = embed(text.str());
  } catch (const Fault& fault) {
    std::cerr << in_path << ": " << fault.what << '\n';
    return 1;
  }

  std::ofstream out(out_path, std::ios::binary | std::ios::trunc);
  out << as_initializer(bytes);
  out.close();
  if (!out) {
    std::cerr << out_path << ": cannot write\n";
    std::error_code ignored;
    std::filesystem::remove(out_path, ignored);
    return 1;
  }
  return 0;
}
