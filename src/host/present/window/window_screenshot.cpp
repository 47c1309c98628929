// SPDX-License-Identifier: MIT
#include "present/window/window_screenshot.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "board/clock.h"
#include "board/messages.h"
#include "board/worker.h"
#include "host/vga.h"
#include "picture/crt_look.h"
#include "picture/png_writer.h"

namespace host {

// Saves window frames as PNG files without holding up the show. A save builds the file name and
// copies the frame on the calling thread, then posts a job that scales, encodes and writes on the
// worker. The worker alone changes the saved count and busy time, so the figures drain the queue
// before reading them.
std::string screenshot_file_stem(const std::string& name) {
  std::string stem = printable(name);  // a byte of no valid character is \xNN by now
  for (char& c : stem) {
    auto byte = static_cast<unsigned char>(c);
    bool kept = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                (byte >= '0' && byte <= '9') || byte == '.' || byte == '_' || byte == '+' ||
                byte == '-' || byte >= 0x80;
    // The backslash of an escaped byte goes too: \xNN ends as _xNN.
    if (!kept) c = '_';
  }
  if (stem.empty()) return "screenshot";
  // Only the first character needs this, as slashes are already gone: "../x" became ".._x" and
  // ends as "_._x".
  if (stem[0] == '-' || stem[0] == '.') stem[0] = '_';
  return stem;
}

namespace {

// NAME-YYYYMMDD-HHMMSS-mmm.png for now, taken on the program's thread (the only one calling
// localtime, whose result is static).
std::string screenshot_path(const std::string& name) {
  auto wall = std::chrono::system_clock::now().time_since_epoch();
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(wall);
  std::time_t t = std::time_t(seconds.count());
  const std::tm local = *std::localtime(&t);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  char file[64 + sizeof stamp];
  // The milliseconds are what whole seconds leave over: 1234.567 s gives 567.
  std::snprintf(file, sizeof file, "-%s-%03d.png", stamp,
                int(std::chrono::duration_cast<std::chrono::milliseconds>(wall - seconds).count()));
  return screenshot_file_stem(name) + file;
}

void write_screenshot(const std::string& path, const uint32_t* frame, int width, int height,
                      picture_look look) {
  // A picture without area writes no file; a negative side would turn into a huge size_t below.
  if (width <= 0 || height <= 0) return;
  std::vector<uint32_t> picture(size_t(width) * size_t(height));
  look_scaler scaler;
  scaler.resize(width, height, look);
  scaler.scale(frame, {0, 0, width, height}, picture.data(), width);
  std::string why;
  if (write_png_picture(path, picture.data(), width, height, why))
    host_error("saved screenshot " + printable(path));
  else
    host_error("cannot write screenshot " + printable(path) + ": " + why);
}

}  // namespace

screenshot_saver::screenshot_saver() : writer_(std::make_unique<worker>(queue_limit)) {}

// Defined here, where worker is a complete type, as unique_ptr needs to delete it.
screenshot_saver::~screenshot_saver() = default;

void screenshot_saver::save(const std::string& name, const uint32_t* frame, int width, int height,
                            picture_look look) {
  // The job outlives this call and the caller's frame may change, so it owns a copy; visible_bytes
  // counts pixels here.
  auto copy = std::make_shared<std::vector<uint32_t>>(frame, frame + visible_bytes);
  // The path is fixed now, so the name tells when the key was pressed, not when the worker got to
  // it.
  auto job = [this, path = screenshot_path(name), copy, width, height, look] {
    int64_t start = real_ns();
    write_screenshot(path, copy->data(), width, height, look);
    busy_ns_ += real_ns() - start;
    ++saved_;
  };
  if (writer_->try_post(job))
    ++asked_;
  else
    host_error("no screenshot taken: " + std::to_string(queue_limit) + " are still being written");
}

void screenshot_saver::finish() { writer_->drain(); }

std::string screenshot_saver::figures() const {
  if (asked_ == 0) return {};
  writer_->drain();  // the worker's counts are read only once it rests
  char text[96];
  // 30,000,000 ns over 2 screenshots prints 15.0 ms; none saved prints 0.0 instead of dividing by
  // zero.
  std::snprintf(text, sizeof text, "; screenshots %d, %.1f ms each on their own thread", saved_,
                saved_ ? double(busy_ns_) / 1e6 / saved_ : 0.0);
  return text;
}

}  // namespace host
