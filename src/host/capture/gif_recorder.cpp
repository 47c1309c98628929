// SPDX-License-Identifier: MIT
// The run as an animated GIF (GIF89a, looping for ever), one image per presented frame that
// changed something; a frame that changed nothing lengthens the delay of the one before. Each
// image holds only the rectangle that changed since the frame before; inside it the unchanged
// pixels are written as an index the changed ones leave free, marked transparent, so that the
// decoder's canvas keeps them ("do not dispose"). "Changed" compares the colour on the screen,
// not the palette index, because the canvas holds colours: a palette change repaints every pixel
// of the entries it touches.
//
// Colours: the global table is the first frame's palette. An image brings a local table only
// when an entry it draws has another colour now than there, and then only the entries up to the
// highest it uses.
//
// Timing: the frame presented at retrace r shows from r refreshes after the first frame until the
// next frame that changed something; its delay is the difference of those two times in whole
// hundredths (rounded), so that the delays add up to the running time without drift.
//
// Rate: browsers play a delay under two hundredths as ten. At half rate a frame is taken only two
// refreshes or more after the one taken before (every other retrace, 35.04 a second), so delays
// are two or three hundredths; the last frame shows at least two, which may end the file up to a
// hundredth after the run did. At full rate every presented frame is looked at.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "board/clock.h"
#include "board/messages.h"
#include "capture/gif_writer.h"
#include "capture/recorder.h"
#include "host/vga.h"
#include "outputs/output_file.h"
#include "refresh/refresh.h"

namespace host {
namespace {

constexpr int max_delay = 65535;          // hundredths: the field has 16 bits
constexpr int shortest_played_delay = 2;  // hundredths: browsers play shorter ones as ten
constexpr int palette_size = gif_palette_size;

using palette = gif_palette;

// Time from the first frame to `r` retraces after it, in hundredths of a second, rounded.
constexpr int64_t hundredths(int64_t r) {
  return (r * refresh_period_dots * 200 + dot_clock_hz) / (dot_clock_hz * 2);
}

bool same(const gif_colour& a, const gif_colour& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

uint32_t packed(const gif_colour& c) { return uint32_t(c.red) << 16 | c.green << 8 | c.blue; }

palette expand(const dac_entry* dac) {
  auto to_8_bits = [](uint8_t v) { return uint8_t(dac_to_8_bits(v)); };
  palette p;
  for (int i = 0; i < palette_size; ++i)
    p[i] = {to_8_bits(dac[i].red), to_8_bits(dac[i].green), to_8_bits(dac[i].blue)};
  return p;
}

// A changed frame waiting for the next change (or the end) to know how long it shows.
struct image {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> pixels;
  int transparent = gif_no_transparent;
  bool local_colours = false;
  int colours_bits = gif_colour_bits;  // of the local table: it holds 2^colours_bits entries
  palette colours{};
  int64_t shown_at = 0;  // retraces after the first frame
};

class gif_recorder final : public frame_recorder {
 public:
  explicit gif_recorder(record_rate rate) : half_rate_(rate == record_rate::half) {}
  ~gif_recorder() override { discard(); }

  bool open(const std::string& path, std::string& why) { return out_.open(path, why); }

  void frame(int64_t retrace, const uint8_t* pixels, const dac_entry* dac) override {
    if (!out_.is_open() || retrace < next_taken_) return;
    next_taken_ = retrace + (half_rate_ ? 2 : 1);
    palette colours = expand(dac);
    if (!have_frame_) {
      first_retrace_ = retrace;
      if (!start(colours)) return;
    }
    image next;
    next.shown_at = retrace - first_retrace_;
    if (!changes(pixels, colours, next)) return;  // the pending frame shows on
    if (have_frame_ && !write(pending_, next.shown_at)) return;
    pending_ = std::move(next);
    have_frame_ = true;
    std::memcpy(shown_pixels_, pixels, visible_bytes);
    shown_colours_ = colours;
  }

  bool finish(int64_t end) override {
    if (!out_.is_open()) return false;  // a write failed on the way, and said so
    if (!gif_) {                        // nothing was presented: the screen stayed dark all the run
      first_retrace_ = 0;
      if (!start(palette{})) return false;
      pending_ = image{0, 0, screen_width, screen_height, std::vector<uint8_t>(visible_bytes)};
      have_frame_ = true;
    }
    int shortest = half_rate_ ? shortest_played_delay : 0;
    if (have_frame_ && !write(pending_, end - first_retrace_, shortest)) return false;
    have_frame_ = false;
    return close();
  }

 private:
  // The screen with the first frame's palette as the global colour table, then the loop.
  bool start(const palette& colours) {
    gif_ = make_gif_writer(out_.stream(), write_errno_);
    global_ = colours;
    return ok(gif_->start(screen_width, screen_height, global_));
  }

  // Fills `out` with the rectangle that differs on the screen from the frame shown before (all of
  // it for the first frame); false if nothing does.
  bool changes(const uint8_t* pixels, const palette& colours, image& out) {
    if (!mark_changes(pixels, colours, out)) return false;
    bool used[palette_size] = {};
    bool all_changed = entries_used(pixels, out, used);
    cut(pixels, all_changed, used, out);
    choose_colour_table(colours, used, out);
    return true;
  }

  // Marks each pixel whose colour on the screen differs from the frame shown before (in
  // changed_), and gives `out` the rectangle around them; false if there are none.
  bool mark_changes(const uint8_t* pixels, const palette& colours, image& out) {
    uint32_t now[palette_size], before[palette_size];
    bool recoloured[palette_size];
    bool any_recoloured = false;
    for (int i = 0; i < palette_size; ++i) {
      now[i] = packed(colours[i]);
      before[i] = have_frame_ ? packed(shown_colours_[i]) : ~0u;  // nothing matches a first frame
      recoloured[i] = now[i] != before[i];
      any_recoloured = any_recoloured || recoloured[i];
    }
    int left = screen_width, right = -1, top = screen_height, bottom = -1;
    for (int y = 0; y < screen_height; ++y) {
      int first = screen_width, last = -1;
      mark_row(pixels, y, now, before, any_recoloured ? recoloured : nullptr, first, last);
      if (last < 0) continue;
      left = std::min(left, first);
      right = std::max(right, last);
      top = std::min(top, y);
      bottom = y;
    }
    if (right < 0) return false;

    out.left = left;
    out.top = top;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    return true;
  }

  // Marks the changed pixels of row `y`, and widens first..last to take them in. `recoloured`:
  // the entries whose colour changed, or null if none did.
  void mark_row(const uint8_t* pixels, int y, const uint32_t now[palette_size],
                const uint32_t before[palette_size], const bool* recoloured, int& first,
                int& last) {
    const uint8_t* row = pixels + y * screen_width;
    const uint8_t* shown = shown_pixels_ + y * screen_width;
    bool* mark = changed_ + y * screen_width;
    // Most of the screen stays as it was: eight equal bytes of entries that kept their colour
    // are passed over at once.
    for (int x = 0; x < screen_width; x += 8) {
      uint64_t a, b;
      std::memcpy(&a, row + x, 8);
      std::memcpy(&b, shown + x, 8);
      if (a == b) {
        bool any = false;
        if (recoloured)
          for (int i = x; i < x + 8; ++i) any |= recoloured[row[i]];
        if (!any) {
          std::memset(mark + x, 0, 8);
          continue;
        }
      }
      for (int i = x; i < x + 8; ++i) {
        mark[i] = now[row[i]] != before[shown[i]];
        if (mark[i]) {
          first = std::min(first, i);
          last = i;
        }
      }
    }
  }

  // Which entries the changed pixels of `out`'s rectangle draw in; true if every pixel of the
  // rectangle changed.
  bool entries_used(const uint8_t* pixels, const image& out, bool used[palette_size]) const {
    bool all_changed = true;
    for (int y = out.top; y < out.top + out.height; ++y)
      for (int x = out.left; x < out.left + out.width; ++x) {
        int at = y * screen_width + x;
        if (changed_[at])
          used[pixels[at]] = true;
        else
          all_changed = false;
      }
    return all_changed;
  }

  // The rectangle's pixels, those that kept their colour as the transparent entry.
  void cut(const uint8_t* pixels, bool all_changed, const bool used[palette_size], image& out) {
    // The lowest index the changed pixels leave free stands for "as before"; without one the
    // rectangle is written whole (and then every entry is drawn anyway).
    out.transparent = gif_no_transparent;
    for (int i = 0; i < palette_size && out.transparent < 0 && !all_changed; ++i)
      if (!used[i]) out.transparent = i;
    out.pixels.resize(size_t(out.width) * size_t(out.height));
    uint8_t* p = out.pixels.data();
    int left = out.left, right = out.left + out.width - 1;
    for (int y = out.top; y < out.top + out.height; ++y) {
      const uint8_t* row = pixels + y * screen_width;
      const bool* mark = changed_ + y * screen_width;
      if (out.transparent < 0) {
        p = std::copy(row + left, row + right + 1, p);
        continue;
      }
      for (int x = left; x <= right; ++x) *p++ = mark[x] ? row[x] : uint8_t(out.transparent);
    }
  }

  // The global table serves while every entry drawn has the colour it has there. A local table
  // needs only the entries up to the highest one written (or the transparent one), rounded up
  // to a power of two.
  void choose_colour_table(const palette& colours, const bool used[palette_size], image& out) {
    int highest = std::max(out.transparent, 0);
    out.local_colours = false;
    for (int i = 0; i < palette_size; ++i) {
      if (!used[i]) continue;
      highest = std::max(highest, i);
      out.local_colours = out.local_colours || !same(colours[i], global_[i]);
    }
    out.colours_bits = 1;
    while ((1 << out.colours_bits) <= highest) ++out.colours_bits;
    out.colours = colours;
  }

  // Writes `f` to show until `until` retraces after the first frame, for `shortest` hundredths at
  // least.
  bool write(const image& f, int64_t until, int64_t shortest = 0) {
    int64_t delay = std::max(shortest, hundredths(until) - hundredths(f.shown_at));
    int first = int(std::min<int64_t>(delay, max_delay));
    if (!ok(gif_->put({f.left, f.top, f.width, f.height, f.pixels.data(), first, f.transparent,
                       f.local_colours ? f.colours.data() : nullptr, f.colours_bits})))
      return false;
    // A frame that shows longer than the field can say goes on in invisible 1 x 1 frames.
    for (delay -= first; delay > 0; delay -= max_delay) {
      const uint8_t clear = 0;
      if (!ok(gif_->put({0, 0, 1, 1, &clear, int(std::min<int64_t>(delay, max_delay)), 0, nullptr,
                         gif_colour_bits})))
        return false;
    }
    return true;
  }

  bool ok(bool written) {
    if (written) return true;
    return fail(write_errno_ ? std::strerror(write_errno_) : gif_->error());
  }

  // One line for the user, then no more recording; the show goes on.
  bool fail(const std::string& why) {
    host_error("INTRO_RECORD: cannot write " + printable(out_.path()) + ": " + why +
               "; recording stops");
    discard();
    return false;
  }

  // Writes the trailer and puts the file under its name; a write that failed on the way is
  // reported now, and then nothing is left under the name.
  bool close() {
    if (!out_.is_open()) return false;
    if (gif_) gif_->finish();  // a failed write is in write_errno_ or the stream's error flag
    gif_.reset();
    if (write_errno_) out_.note_write_error(write_errno_);
    return commit_output(out_, "INTRO_RECORD");
  }

  void discard() {
    gif_.reset();
    out_.discard();
  }

  output_file out_;
  std::unique_ptr<gif_writer> gif_;
  int write_errno_ = 0;
  palette global_{};
  bool half_rate_;
  int64_t next_taken_ = 0;  // frames presented before this retrace are not recorded
  int64_t first_retrace_ = 0;
  bool have_frame_ = false;  // pending_ holds a frame, and the shown_ ones what it shows
  image pending_;
  uint8_t shown_pixels_[visible_bytes] = {};
  palette shown_colours_{};
  bool changed_[visible_bytes] = {};  // by pixel, for the frame being looked at
};

}  // namespace

std::unique_ptr<frame_recorder> make_gif_recorder(const std::string& path, std::string& why,
                                                  record_rate rate) {
  auto recorder = std::make_unique<gif_recorder>(rate);
  if (!recorder->open(path, why)) return nullptr;
  return recorder;
}

}  // namespace host
