// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// Which recordings are videos: by the file's extension, in capitals or not. Linux records them
// with FFmpeg (video_recorder.h); Windows refuses them.
namespace host {

constexpr const char* video_extensions[] = {".mp4", ".webm", ".mkv"};

// Whether `path` ends in `extension` (lower case), in capitals or not.
bool has_extension(const std::string& path, const char* extension);

// Whether `path` names a video file by its extension: .mp4, .webm or .mkv.
bool is_video_path(const std::string& path);

}  // namespace host
