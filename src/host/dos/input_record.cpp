// SPDX-License-Identifier: MIT
#include "dos/input_record.h"

#include "board/resets.h"

namespace host {
namespace {

// Gathers a run's key and mouse events as two growing script strings, which input_record_text
// joins into the file's text. Until input_record_reset sees a record path, both event calls return
// without storing anything.
bool recording = false;
std::string key_items, mouse_items;  // so far, each with a blank before it

}  // namespace

void input_record_reset(const power_up& p) {
  recording = !p.config.input_record_path.empty();
  key_items.clear();
  mouse_items.clear();
}

bool input_recording() { return recording; }

void input_record_key(int64_t frame, bios_key key) {
  if (!recording) return;
  key_items.append(1, ' ').append(key_item_name(key)).append(1, '@');
  key_items.append(std::to_string(frame));
}

void input_record_mouse(int64_t frame, uint16_t x, uint16_t y, uint16_t buttons) {
  if (!recording) return;
  // The column is halved: 639 is written as 319, while the row stays as it is.
  mouse_items.append(1, ' ').append(std::to_string(x / 2)).append(1, ',');
  mouse_items.append(std::to_string(y)).append(1, ',').append(std::to_string(buttons));
  mouse_items.append(1, '@').append(std::to_string(frame));
}

std::string input_record_text() {
  // Drops the leading blank; the empty case is tested first because substr(1) throws on an empty
  // string.
  auto items = [](const std::string& s) { return s.empty() ? s : s.substr(1); };
  return "INTRO_KEYS=" + items(key_items) + "\nINTRO_MOUSE=" + items(mouse_items) + "\n";
}

}  // namespace host
