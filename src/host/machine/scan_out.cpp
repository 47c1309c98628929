// SPDX-License-Identifier: MIT
#include "machine/scan_out.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "adapter/dac.h"
#include "board/clock.h"
#include "board/messages.h"
#include "capture/recorder.h"
#include "present/presenter.h"

namespace host {

void scan_out::start(presenter& screen, bool screenshot_asked) {
  switch_to(screen);
  keep_last_frame_ = screenshot_asked;
  colours_generation_ = dac_generation() - 1;  // converted at the first frame
  pacer_ = present_pacer();
  presented_ = missed_ = 0;
  last_retrace_ = -1;
  first_present_ns_ = last_present_ns_ = worst_interval_ns_ = 0;
}

void scan_out::switch_to(presenter& screen) {
  screen_ = &screen;
  frames_shown_ = screen.shows_frames();
}

const uint32_t* scan_out::presented_colours() {
  if (colours_generation_ != dac_generation()) {
    dac_colours(last_colours_);
    colours_generation_ = dac_generation();
  }
  return last_colours_;
}

// A recording takes every frame. At the real clock a presenter slower than the retraces skips
// some (see pacer.h); at the virtual clock time stands still while a frame is presented, so every
// frame is, and a run stays the same from one time to the next.
void scan_out::present(int64_t retrace, frame_recorder* recorder) {
  if (last_retrace_ >= 0 && retrace > last_retrace_ + 1) missed_ += retrace - last_retrace_ - 1;
  last_retrace_ = retrace;
  if (recorder) recorder->frame(retrace, video_window, dac_entries());
  int64_t now = machine_ns();
  if (frames_shown_ && !clock_is_virtual() && !pacer_.due(now)) return;
  if (keep_last_frame_) std::memcpy(last_pixels_, video_window, visible_bytes);
  if (keep_last_frame_ || frames_shown_) presented_colours();
  if (frames_shown_) {
    screen_->present(video_window, last_colours_);
    int64_t end = machine_ns();
    pacer_.presented(now, end);
    now = end;
  }
  if (presented_ > 0 && now - last_present_ns_ > worst_interval_ns_)
    worst_interval_ns_ = now - last_present_ns_;
  // The rate is measured from the second frame: the first waits for the window to appear.
  if (presented_ == 1) first_present_ns_ = now;
  last_present_ns_ = now;
  ++presented_;
}

bool scan_out::last_frame(const uint8_t*& pixels, const uint32_t*& colours) const {
  pixels = last_pixels_;
  colours = last_colours_;
  return presented_ > 0;
}

void scan_out::print_stats(const std::string& rate_kept, const std::string& recording) const {
  double cpu = cpu_seconds();
  double span = double(last_present_ns_ - first_present_ns_) / 1e9;
  double rate = presented_ > 2 && span > 0 ? double(presented_ - 2) / span : 0.0;
  // At the virtual clock the rate is how fast the machine ran the show, not a refresh.
  const char* rate_format =
      clock_is_virtual() ? "%.1f frames a second of real time" : "refresh %.3f Hz";
  char rate_text[64];
  std::snprintf(rate_text, sizeof rate_text, rate_format, rate);
  std::string by = screen_ ? screen_->description() : std::string();
  if (!by.empty()) by = "presenter " + by + "; ";
  std::fprintf(stderr,
               "%s: frames presented %lld, %s, worst interval %.2f ms, cpu %.3f s; %sretraces "
               "skipped %lld, missed by the program %lld; %s%s\n",
               program_name(), static_cast<long long>(presented_), rate_text,
               double(worst_interval_ns_) / 1e6, cpu, by.c_str(),
               static_cast<long long>(pacer_.skipped()), static_cast<long long>(missed_),
               rate_kept.c_str(), recording.c_str());
}

}  // namespace host
