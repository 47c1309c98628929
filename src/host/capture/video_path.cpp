// SPDX-License-Identifier: MIT
#include "capture/video_path.h"

#include <cctype>
#include <cstring>

namespace host {

// Matches the end of a path against lower-case extensions, to tell videos from other files and to
// apply the frame size limit, which concerns .mkv alone.
bool has_extension(const std::string& path, const char* extension) {
  size_t n = std::strlen(extension);
  // A shorter path would wrap the unsigned subtraction below.
  if (path.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - n + i])) != extension[i])
      return false;
  return true;
}

bool is_video_path(const std::string& path) {
  for (const char* extension : video_extensions)
    if (has_extension(path, extension)) return true;
  return false;
}

const char* video_size_refused(const std::string& path, int width, int height) {
  if (!has_extension(path, ".mkv")) return nullptr;
  // One of four slices: 5120x3840 gives 2560 * 1920 = 4915200, within the limit of 4971026.
  if (static_cast<long long>(width / 2) * (height / 2) <= ffv1_largest_slice_pixels) return nullptr;
  return "FFV1 (.mkv) takes frames of at most 19884104 pixels, e.g. 5120x3840 or 7680x2588";
}

}  // namespace host
