// SPDX-License-Identifier: MIT
// fontart: converts the intro's font between its readable art file and the
// .dat of "0"/"1" characters the intro loads.
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "outputs/output_file.h"

namespace {

constexpr std::size_t kSize = 8;
constexpr std::size_t kGlyphCount = 35;
constexpr std::size_t kRecordSize = kSize * kSize;
constexpr std::size_t kDatSize = kGlyphCount * kRecordSize;

// The intro indexes glyphs in this order; names are UTF-8 (the last lines
// are ä, ö, ü spelled as bytes so the source's encoding cannot matter).
constexpr std::array<std::string_view, kGlyphCount> kNames = {
    "@", ".", "!", "a", "b", "z",        "c", "d", "e",        "f", "g",       "h",
    "i", "j", "k", "l", "m", "n",        "o", "p", "q",        "r", "s",       "t",
    "u", "v", "w", "x", "y", "\xc3\xa4", "/", ":", "\xc3\xb6", "-", "\xc3\xbc"};

constexpr std::string_view kGlyphKeyword = "glyph ";

using Glyph = std::array<std::string, kSize>;  // rows top to bottom

struct ArtFault {
  std::size_t line;
  std::string what;
};

bool is_row(std::string_view s) {
  return !s.empty() && s.find_first_not_of("#.") == std::string_view::npos;
}

std::string quoted(std::string_view s) { return "'" + std::string(s) + "'"; }

std::vector<std::string> read_lines(std::istream& in) {
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Throws ArtFault naming the 1-based line at fault.
std::vector<Glyph> parse_art(const std::vector<std::string>& lines) {
  std::size_t i = 0;
  // Comments are only allowed above the first glyph, since ink rows start
  // with '#' too.
  while (i < lines.size() && (lines[i].empty() || lines[i][0] == '#')) ++i;

  std::vector<Glyph> glyphs;
  for (std::string_view name : kNames) {
    while (i < lines.size() && lines[i].empty()) ++i;
    if (i == lines.size()) {
      throw ArtFault{i + 1, "file ends after " + std::to_string(glyphs.size()) +
                                " glyphs; expected 35, next " + quoted(name)};
    }
    std::string_view header = lines[i];
    if (!header.starts_with(kGlyphKeyword)) {
      if (is_row(header) && !glyphs.empty()) {
        throw ArtFault{i + 1,
                       "glyph " + quoted(kNames[glyphs.size() - 1]) + " has more than 8 rows"};
      }
      throw ArtFault{i + 1, "expected 'glyph " + std::string(name) + "'"};
    }
    std::string_view found = header.substr(kGlyphKeyword.size());
    if (found != name) {
      throw ArtFault{i + 1, "expected glyph " + quoted(name) + " here, found " + quoted(found)};
    }
    ++i;

    Glyph glyph;
    for (std::size_t row = 0; row < kSize; ++row, ++i) {
      if (i == lines.size() || lines[i].empty()) {
        throw ArtFault{i + 1, "glyph " + quoted(name) + " ends after " + std::to_string(row) +
                                  " rows; expected 8"};
      }
      const std::string& text = lines[i];
      std::size_t bad = text.find_first_not_of("#.");
      if (bad != std::string::npos) {
        throw ArtFault{i + 1, "row " + std::to_string(row + 1) + " of glyph " + quoted(name) +
                                  ": column " + std::to_string(bad + 1) +
                                  " is neither '#' nor '.'"};
      }
      if (text.size() != kSize) {
        throw ArtFault{i + 1, "row " + std::to_string(row + 1) + " of glyph " + quoted(name) +
                                  " has " + std::to_string(text.size()) + " pixels; expected 8"};
      }
      glyph[row] = text;
    }
    glyphs.push_back(glyph);
  }

  while (i < lines.size() && lines[i].empty()) ++i;
  if (i < lines.size()) {
    throw ArtFault{i + 1, is_row(lines[i])
                              ? "glyph " + quoted(kNames.back()) + " has more than 8 rows"
                              : "unexpected text after the last glyph " + quoted(kNames.back())};
  }
  return glyphs;
}

// Each record runs column by column, top to bottom within a column.
std::string encode(const std::vector<Glyph>& glyphs) {
  std::string dat;
  dat.reserve(kDatSize);
  for (const Glyph& glyph : glyphs) {
    for (std::size_t col = 0; col < kSize; ++col) {
      for (std::size_t row = 0; row < kSize; ++row) {
        dat += glyph[row][col] == '#' ? '1' : '0';
      }
    }
  }
  return dat;
}

std::string decode_as_art(std::string_view dat) {
  std::string art;
  for (std::size_t g = 0; g < kGlyphCount; ++g) {
    if (g != 0) art += '\n';
    art += std::string(kGlyphKeyword) + std::string(kNames[g]) + '\n';
    std::string_view record = dat.substr(g * kRecordSize, kRecordSize);
    for (std::size_t row = 0; row < kSize; ++row) {
      for (std::size_t col = 0; col < kSize; ++col) {
        art += record[col * kSize + row] == '1' ? '#' : '.';
      }
      art += '\n';
    }
  }
  return art;
}

// At most `most` characters and one more: a longer file (or an endless FIFO) is seen to be too
// long without being read to its end.
bool read_file(const std::string& path, std::size_t most, std::string& contents) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  contents.assign(most + 1, '\0');
  in.read(contents.data(), std::streamsize(contents.size()));
  contents.resize(std::size_t(in.gcount()));
  return !in.bad();
}

int build(const std::string& art_path, const std::string& dat_path) {
  std::ifstream in(art_path, std::ios::binary);
  if (!in) {
    std::cerr << art_path << ": cannot open\n";
    return 1;
  }
  std::vector<Glyph> glyphs;
  try {
    glyphs = parse_art(read_lines(in));
  } catch (const ArtFault& fault) {
    std::cerr << art_path << ':' << fault.line << ": " << fault.what << '\n';
    return 1;
  }

  // Written beside DAT and renamed over it when complete: a failed write leaves DAT as it was,
  // and a folder named as DAT is refused, untouched.
  host::output_file out;
  std::string why;
  if (!out.open(dat_path, why)) {
    std::cerr << dat_path << ": cannot write: " << why << '\n';
    return 1;
  }
  const std::string dat = encode(glyphs);
  if (std::fwrite(dat.data(), 1, dat.size(), out.stream()) != dat.size())
    out.note_write_error(errno);
  if (!out.commit(why)) {
    std::cerr << dat_path << ": cannot write: " << why << '\n';
    return 1;
  }
  return 0;
}

int draw(const std::string& dat_path) {
  std::string dat;
  if (!read_file(dat_path, kDatSize, dat)) {
    std::cerr << dat_path << ": cannot read: " << std::strerror(errno) << '\n';
    return 1;
  }
  std::size_t bad = dat.find_first_not_of("01");
  if (bad != std::string::npos) {
    const auto c = static_cast<unsigned char>(dat[bad]);
    std::cerr << dat_path << ": character " << bad + 1 << " (byte " << int{c}
              << ") is neither '0' nor '1'\n";
    return 1;
  }
  if (dat.size() != kDatSize) {
    std::cerr << dat_path << ": " << (dat.size() > kDatSize ? "more than " : "")
              << (dat.size() > kDatSize ? kDatSize : dat.size()) << " characters; a font has "
              << kDatSize << " (35 glyphs of 8 x 8)\n";
    return 1;
  }
  std::cout << decode_as_art(dat);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "fontart: cannot write to standard output\n";
    return 1;
  }
  return 0;
}

int usage() {
  std::cerr << "usage: fontart build ART DAT\n"
               "       fontart draw DAT\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit the write fails (EFBIG) and the output is left as it was.
#ifdef SIGXFSZ  // Windows has no file size limit
  signal(SIGXFSZ, SIG_IGN);
#endif
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 3 && args[0] == "build" && host::same_file(args[1], args[2])) {
    std::cerr << args[2] << ": DAT names ART's file: the art would be replaced by the font\n";
    return 2;
  }
  if (args.size() == 3 && args[0] == "build") return build(args[1], args[2]);
  if (args.size() == 2 && args[0] == "draw") return draw(args[1]);
  return usage();
}
