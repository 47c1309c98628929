// SPDX-License-Identifier: MIT
#include "intro/picture.h"

#include <cstdint>
#include <string>

#include "host/console.h"
#include "host/dosfile.h"
#include "host/program.h"
#include "host/vga.h"
#include "intro/screen.h"

namespace intro {

namespace {

constexpr long palette_offset = 32;
constexpr long pixels_offset = 800;
constexpr int palette_entries = 256;

}  // namespace

void ladebild(const char* datname) {
  host::dos_file* file = host::dos_fopen(datname, "rb");
  if (!file) {
    // The user hears which file and why on stderr; the program's own text stays as it was.
    host::host_error(std::string(datname) +
                     ": cannot open the picture file: " + host::dos_fopen_error());
    host::console_write("fehler beim lesen einer bild-datei\n");
    host::getch();
    host::dos_exit(1);  // a failure, and the status says so
  }

  host::dos_fseek(file, palette_offset);
  for (int entry = 0; entry < palette_entries; ++entry) {
    // A read past the end gives -1, and -1 / 4 is 0: a short file's missing entries are black.
    int r = host::dos_fgetc(file) / 4;
    int g = host::dos_fgetc(file) / 4;
    int b = host::dos_fgetc(file) / 4;
    pal(int16_t(entry), int16_t(r), int16_t(g), int16_t(b));
  }

  host::dos_fseek(file, pixels_offset);
  uint16_t offset = 0;  // 16 bits, as the offset into segment A000h: a longer file wraps
  int c = host::dos_fgetc(file);
  while (!host::dos_feof(file)) {
    host::video_window[offset] = uint8_t(c);
    c = host::dos_fgetc(file);
    ++offset;
  }
  host::dos_fclose(file);
}

}  // namespace intro
