// SPDX-License-Identifier: MIT
#include "present/window/window_screenshot.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

#include "board/messages.h"
#include "picture/crt_look.h"
#include "picture/png_writer.h"

namespace host {

std::string screenshot_file_stem(const std::string& name) {
  std::string stem = printable(name);  // a byte of no valid character is \xNN by now
  for (char& c : stem) {
    auto byte = static_cast<unsigned char>(c);
    bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '+' ||
                byte == '-' || byte >= 0x80;
    if (!kept) c = '_';
  }
  if (stem.empty()) return "screenshot";
  if (stem[0] == '-' || stem[0] == '.') stem[0] = '_';
  return stem;
}

void save_window_screenshot(const std::string& name, const uint32_t* frame, int width, int height,
                            picture_look look) {
  if (width <= 0 || height <= 0) return;
  std::vector<uint32_t> picture(size_t(width) * size_t(height));
  look_scaler scaler;
  scaler.resize(width, height, look);
  scaler.scale(frame, {0, 0, width, height}, picture.data(), width);

  auto wall = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wall);
  std::time_t t = std::time_t(seconds.count());
  const std::tm local = *std::localtime(&t);  // one thread: its static result is ours
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char file[64 + sizeof stamp];
  std::snprintf(file, sizeof file, "-%s-%03d.png", stamp,
                int(std::chrono::duration_cast<std::chrono::milliseconds>(wall - seconds).count()));
  std::string path = screenshot_file_stem(name) + file;
  std::string why;
  if (write_png_picture(path, picture.data(), width, height, why))
    host_error("saved screenshot " + printable(path));
  else
    host_error("cannot write screenshot " + printable(path) + ": " + why);
}

}  // namespace host
