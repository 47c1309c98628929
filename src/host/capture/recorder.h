// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "adapter/dac.h"
#include "board/settings.h"

// Capture of the presented frames, whatever the presenter: an animated GIF or a video of the run
// (single frames as PNG are picture/png_writer.h).
namespace host {

class frame_recorder {
 public:
  virtual ~frame_recorder() = default;

  // Called for every presented frame, with the retrace it was presented at (0 = program start).
  virtual void frame(int64_t retrace, const uint8_t* pixels, const dac_entry* dac) = 0;

  // Called once when the run ends (or mode 13h is left for good), at retrace `end`. False when
  // the file could not be written completely; the reason has been said on stderr.
  virtual bool finish(int64_t end) = 0;

  // Frames given but not recorded: the encoder fell behind the show at the real clock.
  virtual int64_t frames_left_out() const { return 0; }
};

// The recorder for `path`, chosen by its extension (.mp4, .webm, .mkv: a video, its picture as
// `video` says; else a GIF, taking frames at `rate`); opened at once. nullptr, with `why`, if the
// file cannot be written.
std::unique_ptr<frame_recorder> make_recorder(const std::string& path, record_rate rate,
                                              const video_picture_settings& video,
                                              std::string& why);

// Opens the GIF at once; nullptr, with `why`, if the file cannot be written.
std::unique_ptr<frame_recorder> make_gif_recorder(const std::string& path, std::string& why,
                                                  record_rate rate = record_rate::all);

}  // namespace host
