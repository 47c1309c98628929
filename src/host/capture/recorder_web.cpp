// SPDX-License-Identifier: MIT
// A page has no GIF or video library: there are no recordings.
#include "capture/recorder.h"

namespace host {

std::unique_ptr<frame_recorder> make_recorder(const std::string&, record_rate,
                                              const video_picture_settings&, std::string& why) {
  why = "a page cannot record";
  return nullptr;
}

}  // namespace host
