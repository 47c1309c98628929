// SPDX-License-Identifier: MIT
#include "capture/recorder.h"
#include "capture/video_recorder.h"

namespace host {

std::unique_ptr<frame_recorder> make_recorder(const std::string& path, record_rate rate,
                                              std::string& why) {
  if (is_video_path(path)) return make_video_recorder(path, why);
  return make_gif_recorder(path, why, rate);
}

}  // namespace host
