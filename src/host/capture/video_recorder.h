// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "capture/recorder.h"
#include "capture/video_path.h"

namespace host {

// Opens the video file and its encoder at once, one frame per refresh; nullptr, with `why`, if the
// file cannot be written or the encoder cannot start.
std::unique_ptr<frame_recorder> make_video_recorder(const std::string& path, std::string& why);

}  // namespace host
