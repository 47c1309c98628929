// SPDX-License-Identifier: MIT
// The recordings on Windows: the GIF; a video needs FFmpeg, which the Windows build has not.
#include "capture/queued_recorder.h"
#include "capture/recorder.h"
#include "capture/video_path.h"

namespace host {

std::unique_ptr<frame_recorder> make_recorder(const std::string& path, record_rate rate,
                                              const video_picture_settings&, std::string& why) {
  if (is_video_path(path)) {
    why = "a video needs FFmpeg, which the Windows build does not have (a .gif records here)";
    return nullptr;
  }
  return queued(make_gif_recorder(path, why, rate), path);
}

}  // namespace host
