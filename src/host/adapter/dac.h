// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// The VGA's digital-to-analogue converter: 256 palette entries of red, green and blue.
namespace host {

struct dac_entry {
  uint8_t red, green, blue;  // six bits each, 0-63
};

// A six-bit DAC level as the screen shows it: (v * 255 + 31) / 63 keeps 0 -> 0 and 63 -> 255.
// Every presentation and capture goes through this one function.
constexpr uint8_t dac_to_8_bits(uint8_t v) { return uint8_t((v * 255 + 31) / 63); }

void dac_load_default_palette();
void dac_set_read_index(uint8_t entry);
void dac_set_write_index(uint8_t entry);
uint8_t dac_read_data();
void dac_write_data(uint8_t value);
const dac_entry* dac_entries();

// The DAC's 256 entries as the screen shows them, 0xFFRRGGBB; the same for entries given (a
// recorder's copy of the DAC).
void dac_colours(uint32_t out[256]);
void dac_colours(const dac_entry* entries, uint32_t out[256]);

// Called after each write of 3C9h that completes an entry (its blue), with the entry's number,
// so that a test can follow a palette effect while it runs. Power-on clears it.
using dac_entry_watcher = void (*)(uint8_t entry);
void dac_watch_entries(dac_entry_watcher watcher);
// Goes up whenever an entry may have changed, so that a presenter converts the palette again only
// then.
uint64_t dac_generation();

// The standard mode 13h palette the BIOS loads on a mode set.
extern const dac_entry default_palette[256];

}  // namespace host
