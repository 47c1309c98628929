// SPDX-License-Identifier: MIT
// The recordings on Windows: the GIF; a video needs FFmpeg, which the Windows build has not.
#include <cstring>

#include "capture/recorder.h"
#include "capture/video_recorder.h"

namespace host {

bool is_video_path(const std::string& path) {
  for (const char* extension : {".mp4", ".webm", ".mkv"})
    if (path.size() >= std::strlen(extension) &&
        path.compare(path.size() - std::strlen(extension), std::string::npos, extension) == 0)
      return true;
  return false;
}

std::unique_ptr<frame_recorder> make_recorder(const std::string& path, record_rate rate,
                                              std::string& why) {
  if (is_video_path(path)) {
    why = "a video needs FFmpeg, which the Windows build does not have (a .gif records here)";
    return nullptr;
  }
  return make_gif_recorder(path, why, rate);
}

}  // namespace host
