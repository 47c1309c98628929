// SPDX-License-Identifier: MIT
#include "intro/screen.h"

#include "host/ports.h"

namespace intro {

using namespace host;

void vga() { int10_set_mode(mode_13h); }

void textmodus() { int10_set_mode(mode_text); }

// The DAC takes the index first and then exactly three data bytes, in the order red, green, blue.
void pal(int16_t col, int16_t r, int16_t g, int16_t b) {
  outportb(dac_write_index, uint8_t(col));
  outportb(dac_data, uint8_t(r));
  outportb(dac_data, uint8_t(g));
  outportb(dac_data, uint8_t(b));
}

int16_t getpalr(int16_t col) {
  outportb(dac_read_index, uint8_t(col));
  return inportb(dac_data);
}

// Red always comes out first, so it is read and dropped to reach green.
int16_t getpalg(int16_t col) {
  outportb(dac_read_index, uint8_t(col));
  inportb(dac_data);
  return inportb(dac_data);
}

int16_t getpalb(int16_t col) {
  outportb(dac_read_index, uint8_t(col));
  inportb(dac_data);
  inportb(dac_data);
  return inportb(dac_data);
}

// Waits for a retrace to begin and then to end. Called during one, it passes the first loop at
// once and returns when that same retrace is over.
void waitraytrace() {
  while (!(inportb(input_status_1) & status_vretrace)) {
  }
  while (inportb(input_status_1) & status_vretrace) {
  }
}

}  // namespace intro
