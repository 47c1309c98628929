// SPDX-License-Identifier: MIT
#include "intro/palette.h"

#include <algorithm>

#include "host/ports.h"
#include "intro/screen.h"

namespace intro {

using namespace host;

namespace {

constexpr int16_t entries = 256;
constexpr int16_t top_level = 63;

enum component { red, green, blue };

using component_reader = int16_t (*)(int16_t entry);
// Indexed by `component`, so the order here has to follow the enum.
constexpr component_reader readers[3] = {getpalr, getpalg, getpalb};

// Raises one component of all 256 entries a level at a time, 63 wrapping to 0, then puts the saved
// values back. An entry at 62 with `anzahl` 2 goes through 63, 0 and 1 and ends at 62 again.
void rotate(component which, int16_t anzahl) {
  int16_t saved[entries];
  for (int16_t i = 0; i < entries; ++i) saved[i] = readers[which](i);

  // The bound is inclusive: 0 still makes one step, and a negative count makes none.
  for (int step = 0; step <= anzahl; ++step) {
    for (int16_t i = 0; i < entries; ++i) {
      int16_t c[3] = {getpalr(i), getpalg(i), getpalb(i)};
      c[which] = c[which] < top_level ? c[which] + 1 : 0;
      pal(i, c[red], c[green], c[blue]);
    }
  }

  // Only the other two components are read back: the rotated one is replaced by its saved value.
  for (int16_t i = 0; i < entries; ++i) {
    int16_t c[3];
    for (int k = red; k <= blue; ++k) c[k] = k == which ? saved[i] : readers[k](i);
    pal(i, c[red], c[green], c[blue]);
  }
}

// Moves `value` by at most one level. `finished` is only ever cleared here, so one flag can gather
// the answer for a whole pass.
int16_t step_toward(int16_t value, int16_t target, bool& finished) {
  // The DAC keeps six bits, so a target outside 0-63 could never be reached and the fade would
  // not end: aim at the nearest level it can hold.
  target = std::clamp<int16_t>(target, 0, top_level);
  if (target > value) {
    ++value;
    finished = false;
  }
  if (target < value) {
    --value;
    finished = false;
  }
  return value;
}

}  // namespace

void palrotater(int16_t anzahl) { rotate(red, anzahl); }
void palrotateg(int16_t anzahl) { rotate(green, anzahl); }
void palrotateb(int16_t anzahl) { rotate(blue, anzahl); }

// Each pass reads the levels back from the DAC and moves them one nearer, so short distances
// arrive first: from 0, a target of 10 takes 10 passes and one of 40 takes 40. One more pass,
// which moves nothing, ends the loop.
void fadetopal(const int16_t* r, const int16_t* g, const int16_t* b) {
  bool finished;
  do {
    finished = true;
    for (int16_t i = 0; i < entries; ++i) {
      int16_t cr = getpalr(i), cg = getpalg(i), cb = getpalb(i);
      cr = step_toward(cr, r[i], finished);
      cg = step_toward(cg, g[i], finished);
      cb = step_toward(cb, b[i], finished);
      pal(i, cr, cg, cb);
    }
  } while (!finished);
}

// Subtracts rather than scales, so dim components reach black before bright ones.
void palfadedown() {
  bool changed;
  do {
    changed = false;
    for (int16_t i = 0; i < entries; ++i) {
      int16_t c[3] = {getpalr(i), getpalg(i), getpalb(i)};
      for (int16_t& v : c) {
        if (v > 0) {
          --v;
          changed = true;
        }
      }
      pal(i, c[red], c[green], c[blue]);
    }
  } while (changed);
}

// One index write serves three reads, because the DAC steps through red, green and blue by itself.
// Each array needs room for 256 values.
void savepal(int16_t* r, int16_t* g, int16_t* b) {
  for (int16_t i = 0; i < entries; ++i) {
    outportb(dac_read_index, uint8_t(i));
    r[i] = inportb(dac_data);
    g[i] = inportb(dac_data);
    b[i] = inportb(dac_data);
  }
}

void setsavepal(const int16_t* r, const int16_t* g, const int16_t* b) {
  for (int16_t i = 0; i < entries; ++i) pal(i, r[i], g[i], b[i]);
}

}  // namespace intro
