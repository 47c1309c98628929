// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "board/settings.h"
#include "capture/recorder.h"
#include "capture/video_path.h"

namespace host {

// Opens the video file and its encoder at once, one frame per refresh (or, with a size asked for,
// the picture `video` describes); nullptr, with `why`, if the file cannot be written or the
// encoder cannot start.
std::unique_ptr<frame_recorder> make_video_recorder(const std::string& path,
                                                    const video_picture_settings& video,
                                                    std::string& why);
inline std::unique_ptr<frame_recorder> make_video_recorder(const std::string& path,
                                                           std::string& why) {
  return make_video_recorder(path, video_picture_settings{}, why);
}

}  // namespace host
