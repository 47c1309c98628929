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

// FFV1 (.mkv) at the four slices the recorder asks for refuses a slice whose pixels, times 9 bits
// and 3 planes, pass FFmpeg's 8 << 24: a quarter frame at most this many pixels. H.264 and VP9
// take every size a recording may have.
constexpr long long ffv1_largest_slice_pixels = (8LL << 24) / 27;

// Null where a video named `path` takes frames of `width` x `height` (even numbers); else the
// largest its format takes, in words.
const char* video_size_refused(const std::string& path, int width, int height);

}  // namespace host
