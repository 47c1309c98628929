// SPDX-License-Identifier: MIT
#include "present/composed_frame.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "dos/mouse_device.h"
#include "host/vga.h"
#include "present/cursor.h"

namespace host {
namespace {

static_assert(std::endian::native == std::endian::little, "a word's first bytes are its low ones");
static_assert(screen_width % (2 * composed_frame::tile_size) == 0);

using word = uint64_t;  // two tiles' width of a row
constexpr word low_sevens = 0x7F7F7F7F7F7F7F7Full;
constexpr word every_byte(uint8_t v) { return 0x0101010101010101ull * v; }
// The high bit of each byte of `x` that is zero, and no other bit.
constexpr word zero_bytes(word x) { return ~(((x & low_sevens) + low_sevens) | x | low_sevens); }

bool overlaps(const pixel_area& a, int x, int y, int size) {
  return !a.empty() && x < a.x + a.w && a.x < x + size && y < a.y + a.h && a.y < y + size;
}

}  // namespace

const std::vector<pixel_area>& composed_frame::whole() {
  static const std::vector<pixel_area> all{{0, 0, screen_width, screen_height}};
  return all;
}

void composed_frame::find_recoloured(const uint32_t* colours) {
  recoloured_count_ = 0;
  for (int i = 0; i < 256; ++i) {
    recoloured_[i] = colours[i] != colours_[i];
    if (!recoloured_[i]) continue;
    if (recoloured_count_ < few_recoloured) recoloured_few_[recoloured_count_] = uint8_t(i);
    ++recoloured_count_;
  }
  std::memcpy(colours_, colours, sizeof colours_);
}

// Eight bytes at a time, in place: a call to memcmp for each few bytes costs more than the
// comparison, in a page's WebAssembly most of all.
void composed_frame::mark_changed(const uint8_t* pixels, int y, int rows, bool* tiles) const {
  for (int r = 0; r < rows; ++r) {
    size_t row = size_t(y + r) * screen_width;
    for (int x = 0; x < screen_width; x += int(sizeof(word))) {
      word now, before;
      std::memcpy(&now, pixels + row + size_t(x), sizeof now);
      std::memcpy(&before, previous_.data() + row + size_t(x), sizeof before);
      word changed = now ^ before;
      if (recoloured_count_ > few_recoloured) {
        for (size_t b = 0; b < sizeof(word); ++b)
          changed |= word(recoloured_[pixels[row + size_t(x) + b]]) << (8 * b);
      } else {
        for (int i = 0; i < recoloured_count_; ++i)
          changed |= zero_bytes(now ^ every_byte(recoloured_few_[i]));
      }
      tiles[x / tile_size] |= uint32_t(changed) != 0;
      tiles[x / tile_size + 1] |= (changed >> 32) != 0;
    }
  }
}

void composed_frame::make_tile(const uint8_t* pixels, const uint32_t* colours, int x, int y) {
  int rows = std::min(tile_size, screen_height - y);
  for (int r = 0; r < rows; ++r) {
    size_t at = size_t(y + r) * screen_width + size_t(x);
    for (int c = 0; c < tile_size; ++c) frame_[at + c] = colours[pixels[at + c]];
    std::memcpy(previous_.data() + at, pixels + at, tile_size);
  }
}

void composed_frame::make_changed(const uint8_t* pixels, const uint32_t* colours,
                                  pixel_area cursor) {
  find_recoloured(colours);
  // Where the cursor was and is now, the frame is made again to move it.
  bool cursor_moved = !(cursor == cursor_);
  for (int y = 0; y < screen_height; y += tile_size) {
    int height = std::min(tile_size, screen_height - y);
    bool tiles[tiles_across + 1] = {};  // one past the last, never changed, ends a run
    mark_changed(pixels, y, height, tiles);
    int run_start = -1;
    for (int t = 0; t <= tiles_across; ++t) {
      int x = t * tile_size;
      bool changed =
          tiles[t] || (t < tiles_across && cursor_moved &&
                       (overlaps(cursor_, x, y, tile_size) || overlaps(cursor, x, y, tile_size)));
      if (changed) make_tile(pixels, colours, x, y);
      if (changed && run_start < 0) run_start = x;
      if (!changed && run_start >= 0) {
        changed_.push_back({run_start, y, x - run_start, height});
        run_start = -1;
      }
    }
  }
}

const std::vector<pixel_area>& composed_frame::compose(const uint8_t* pixels,
                                                       const uint32_t* colours) {
  pixel_area cursor;
  if (mouse_cursor_shown()) cursor = cursor_area(mouse_x(), mouse_y());
  changed_.clear();
  if (known_) {
    make_changed(pixels, colours, cursor);
  } else {
    frame_.resize(visible_bytes);
    previous_.resize(visible_bytes);
    compose_frame(pixels, colours, frame_.data());
    std::memcpy(previous_.data(), pixels, visible_bytes);
    std::memcpy(colours_, colours, sizeof colours_);
    known_ = true;
    changed_ = whole();
  }
  // Tiles made again under a cursor that stayed lost its pixels: it is drawn over them again.
  if (!cursor.empty()) draw_cursor(frame_.data(), mouse_x(), mouse_y());
  cursor_ = cursor;
  return changed_;
}

}  // namespace host
