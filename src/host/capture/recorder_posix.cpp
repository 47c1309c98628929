// SPDX-License-Identifier: MIT
#include "capture/queued_recorder.h"
#include "capture/recorder.h"
#include "capture/video_recorder.h"

namespace host {

// Picks the video or GIF recorder by the path's extension and wraps it in the queue; if opening
// fails, queued() passes the null on.
std::unique_ptr<frame_recorder> make_recorder(const std::string& path, record_rate rate,
                                              const video_picture_settings& video,
                                              std::string& why) {
  if (is_video_path(path)) return queued(make_video_recorder(path, video, why), path);
  return queued(make_gif_recorder(path, why, rate), path);
}

}  // namespace host
