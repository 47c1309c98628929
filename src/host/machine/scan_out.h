// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <string>

#include "host/vga.h"
#include "refresh/pacer.h"

namespace host {

class presenter;
class frame_recorder;

// The monitor's side of the machine: at each retrace start the video window goes to the recorder
// and to the presenter, as a monitor scans it out, paced so that a slow screen never stalls the
// program (pacer.h). What was shown last is kept for screenshots, and the figures for the stats.
class scan_out {
 public:
  // Called at every start of the machine, with the presenter of the run.
  void start(presenter& screen, bool screenshot_asked);

  // Another presenter from now on (the window could not open), the figures kept.
  void switch_to(presenter& screen);

  // Called at the start of retrace `retrace` while in mode 13h.
  void present(int64_t retrace, frame_recorder* recorder);
  // Called when mode 13h is entered: the retraces since it was left were not the program's to see.
  void mode_entered() { last_retrace_ = -1; }

  // The pixels and colours of the frame presented last; false before the first.
  bool last_frame(const uint8_t*& pixels, const uint32_t*& colours) const;
  int64_t presented() const { return presented_; }

  // The stats line (INTRO_STATS) on stderr; `rate` says the refresh kept, `recording` what the
  // recording left out.
  void print_stats(const std::string& rate, const std::string& recording) const;

 private:
  // The palette as the screen shows it, converted again only after a DAC entry changed.
  const uint32_t* presented_colours();

  presenter* screen_ = nullptr;
  bool frames_shown_ = false;  // the presenter shows what it is given
  // The pixels are copied only when a screenshot may be asked for; the colours are the palette
  // as last converted.
  bool keep_last_frame_ = false;
  uint8_t last_pixels_[visible_bytes];
  uint32_t last_colours_[256];
  uint64_t colours_generation_ = 0;  // the DAC's when last_colours_ was converted
  present_pacer pacer_;
  int64_t presented_ = 0;
  // Retraces that came and went while the program was busy elsewhere (a slow step of its own).
  int64_t missed_ = 0, last_retrace_ = -1;
  int64_t first_present_ns_ = 0, last_present_ns_ = 0, worst_interval_ns_ = 0;
};

}  // namespace host
