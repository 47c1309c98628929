// SPDX-License-Identifier: MIT
// 3C7h (W)   DAC read index: the next three reads of 3C9h return red, green, blue
// 3C8h (W)   DAC write index: the next three writes of 3C9h set red, green, blue
// 3C9h (R/W) DAC data: six bits per component kept; the index advances after blue
#include "adapter/dac.h"

#include <cstring>

#include "board/resets.h"

namespace host {
namespace {

constexpr uint8_t component_mask = 0x3F;

dac_entry entries[256];
uint8_t read_index = 0, read_component = 0;
uint8_t write_index = 0, write_component = 0;
dac_entry_watcher entry_watcher = nullptr;
uint64_t generation = 0;

uint8_t& component(dac_entry& e, uint8_t which) {
  return which == 0 ? e.red : which == 1 ? e.green : e.blue;
}

}  // namespace

void dac_reset(const power_up&) {
  dac_load_default_palette();  // the BIOS loads it at boot
  read_index = read_component = write_index = write_component = 0;
  entry_watcher = nullptr;
}

void dac_load_default_palette() {
  std::memcpy(entries, default_palette, sizeof entries);
  ++generation;
}

void dac_set_read_index(uint8_t entry) {
  read_index = entry;
  read_component = 0;
}

void dac_set_write_index(uint8_t entry) {
  write_index = entry;
  write_component = 0;
}

uint8_t dac_read_data() {
  uint8_t v = component(entries[read_index], read_component);
  if (++read_component == 3) {
    read_component = 0;
    ++read_index;  // wraps from 255 to 0, as the 8-bit index register does
  }
  return v;
}

void dac_write_data(uint8_t value) {
  uint8_t& c = component(entries[write_index], write_component);
  if (c != (value & component_mask)) ++generation;  // a write of the same level changes nothing
  c = value & component_mask;
  if (++write_component == 3) {
    write_component = 0;
    uint8_t written = write_index++;
    if (entry_watcher) entry_watcher(written);
  }
}

void dac_watch_entries(dac_entry_watcher watcher) { entry_watcher = watcher; }

const dac_entry* dac_entries() { return entries; }
uint64_t dac_generation() { return generation; }

void dac_colours(uint32_t out[256]) { dac_colours(entries, out); }

void dac_colours(const dac_entry* e, uint32_t out[256]) {
  for (int i = 0; i < 256; ++i)
    out[i] = 0xFF000000u | uint32_t(dac_to_8_bits(e[i].red)) << 16 |
             uint32_t(dac_to_8_bits(e[i].green)) << 8 | dac_to_8_bits(e[i].blue);
}

}  // namespace host
