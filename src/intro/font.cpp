// SPDX-License-Identifier: MIT
#include "intro/font.h"

#include <string>

#include "host/program.h"
#include "host/runtime.h"
#include "intro/screen.h"

namespace intro {

namespace glyphs {
glyph_table at, punkt, ausrufe, a, b, z, c, d, e, f, g, h, i, j, k, l, m, n, o, p, q, r, s, t, u, v,
    w, x, y, ae, slash, doppelp, oe, strich, ue;
}  // namespace glyphs

host::dos_file* Datei = nullptr;

namespace {

using namespace glyphs;

// The order of the records in the file: "z" comes sixth, between "b" and "c".
glyph_table* const records[] = {
    &at, &punkt, &ausrufe, &a, &b, &z,  &c,     &d,       &e,  &f,      &g,  &h,
    &i,  &j,     &k,       &l, &m, &n,  &o,     &p,       &q,  &r,      &s,  &t,
    &u,  &v,     &w,       &x, &y, &ae, &slash, &doppelp, &oe, &strich, &ue,
};

static_assert(sizeof records / sizeof records[0] == 35, "one record a glyph");

// Where the font is looked for, in this order, and why each place failed: the current folder,
// the executable's, and where the package installs it (a Windows program has no such folder: its
// font lies beside it).
#ifdef INTRO_DATADIR
constexpr int font_place_count = 3;
const char* font_places[font_place_count] = {".", "", INTRO_DATADIR};
#else
constexpr int font_place_count = 2;
const char* font_places[font_place_count] = {".", ""};
#endif
std::string font_failures[font_place_count];

host::dos_file* open_font() {
  font_places[1] = host::program_directory();
  for (int i = 0; i < font_place_count; ++i) {
    const char* dir = font_places[i];
    font_failures[i] = "no such folder";
    if (*dir == '\0') continue;
    std::string path = std::string(dir) + "/" + font_file_name;
    if (host::dos_file* file = host::dos_fopen(path.c_str(), "r")) return file;
    font_failures[i] = host::dos_fopen_error();
  }
  return nullptr;
}

std::string place(int i) { return std::string(font_places[i]) + " (" + font_failures[i] + ")"; }

// "A (why), B (why) and C (why)".
std::string places() {
  std::string all;
  for (int i = 0; i < font_place_count; ++i)
    all += (i == 0 ? "" : i == font_place_count - 1 ? " and " : ", ") + place(i);
  return all;
}

}  // namespace

void loadabc() {
  Datei = open_font();
  if (!Datei) {
    textmodus();
    host::host_error(std::string(font_file_name) + ": cannot open the font file; looked in " +
                     places());
    host::dos_exit(1);
  }
  for (glyph_table* table : records)
    for (int col = 0; col < 8; ++col)
      for (int row = 0; row < 8; ++row)
        (*table)[col][row] = uint8_t(host::dos_fgetc(Datei));  // a read past the end stores 255
  host::dos_fclose(Datei);
  Datei = nullptr;
}

}  // namespace intro
