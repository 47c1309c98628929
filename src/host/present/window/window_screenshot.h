// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "board/settings.h"

// Ctrl+F12 in a window (SDL's and Windows' alike).
namespace host {

class worker;

// The screenshots of one window: each the frame (320 x 200 of 0xFFRRGGBB) as the window shows it,
// its size and look, saved as NAME-YYYYMMDD-HHMMSS-mmm.png (local time) in the current folder (the
// milliseconds keep two presses in a second apart), said on stderr where, or why not. Scaled and
// encoded on a worker thread: a press costs the show a copy of the frame. While `queue_limit` are
// still being written another press is refused, said.
class screenshot_saver {
 public:
  static constexpr int queue_limit = 8;
  screenshot_saver();
  ~screenshot_saver();  // waits for the screenshots still being written

  void save(const std::string& name, const uint32_t* frame, int width, int height,
            picture_look look);
  // Returns when every screenshot asked for is written (or refused).
  void finish();
  // "; screenshots N, M ms each on their own thread", or empty before the first.
  std::string figures() const;

 private:
  std::unique_ptr<worker> writer_;
  int asked_ = 0;
  // Written by the worker, read once it is idle.
  int saved_ = 0;
  int64_t busy_ns_ = 0;
};

// NAME as a file name may hold it: letters, digits, ". _ + -" and characters past ASCII kept,
// every other byte (a blank, a slash, a control character) made "_", and no "-" or "." first,
// so that the file is no option to a command, hidden, or anywhere but the current folder.
std::string screenshot_file_stem(const std::string& name);

}  // namespace host
