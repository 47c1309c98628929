// SPDX-License-Identifier: MIT
#include "capture/video_picture.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "host/vga.h"

namespace host {
namespace {

// The stripes a frame is drawn in, each on a thread: a fixed number, so that a video is the same
// on every machine (and enough for this machine's cores to share out).
constexpr int stripes = 8;

// The frame is compared in tiles; a run of changed tiles in a row of them is one area to draw.
constexpr int tile_w = 16, tile_h = 8;

// 0xFFRRGGBB to Y, Cb, Cr: BT.709 at studio range (Y 16-235, Cb and Cr 16-240), coefficients
// times 2^16, rounded.
inline void to_ycbcr(uint32_t c, int& y, int& cb, int& cr) {
  int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
  y = (11966 * r + 40254 * g + 4064 * b + (16 << 16) + (1 << 15)) >> 16;
  cb = (-6596 * r - 22189 * g + 28785 * b + (128 << 16) + (1 << 15)) >> 16;
  cr = (28785 * r - 26145 * g - 2640 * b + (128 << 16) + (1 << 15)) >> 16;
}

pixel_area intersect(pixel_area a, pixel_area b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

void video_picture::resize(int width, int height, picture_look look, bool yuv) {
  width_ = width;
  height_ = height;
  yuv_ = yuv;
  box_ = fit_4_3(width, height);
  // Chroma samples cover 2 x 2 pixels: the picture starts and ends on one.
  box_.x &= ~1;
  box_.y &= ~1;
  box_.w &= ~1;
  box_.h &= ~1;
  scalers_.assign(stripes, look_scaler{});
  for (look_scaler& s : scalers_) s.resize(box_.w, box_.h, look);
  rgb_.assign(size_t(box_.w) * size_t(box_.h), 0xFF000000u);
  last_.assign(visible_bytes, 0);
  drawn_ = false;
}

void video_picture::clear(uint8_t* const planes[3], const int pitches[3]) {
  if (!yuv_) {
    for (int y = 0; y < height_; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(planes[0] + size_t(y) * size_t(pitches[0]));
      std::fill(row, row + width_, 0xFF000000u);
    }
    return;
  }
  for (int y = 0; y < height_; ++y)
    std::memset(planes[0] + size_t(y) * size_t(pitches[0]), 16, size_t(width_));
  for (int p = 1; p < 3; ++p)
    for (int y = 0; y < height_ / 2; ++y)
      std::memset(planes[p] + size_t(y) * size_t(pitches[p]), 128, size_t(width_ / 2));
}

void video_picture::update(const uint32_t* colours, uint8_t* const planes[3],
                           const int pitches[3]) {
  changed_.clear();
  if (!drawn_) {
    clear(planes, pitches);
    changed_.push_back({0, 0, box_.w, box_.h});
  } else {
    for (int ty = 0; ty < screen_height; ty += tile_h) {
      int run_start = -1;
      for (int tx = 0; tx <= screen_width; tx += tile_w) {
        bool changed = false;
        if (tx < screen_width)
          for (int y = ty; y < ty + tile_h && !changed; ++y)
            changed =
                std::memcmp(&colours[y * screen_width + tx], &last_[size_t(y * screen_width + tx)],
                            tile_w * sizeof(uint32_t)) != 0;
        if (changed && run_start < 0) run_start = tx;
        if (!changed && run_start >= 0) {
          pixel_area out = scalers_[0].covering({run_start, ty, tx - run_start, tile_h});
          // Chroma takes rows and columns in pairs: the area from an even pixel to an even one.
          int x1 = std::min(out.x + out.w + 1, box_.w) & ~1,
              y1 = std::min(out.y + out.h + 1, box_.h) & ~1;
          out.x &= ~1;
          out.y &= ~1;
          out.w = x1 - out.x;
          out.h = y1 - out.y;
          if (!out.empty()) changed_.push_back(out);
          run_start = -1;
        }
      }
    }
  }
  std::memcpy(last_.data(), colours, visible_bytes * sizeof(uint32_t));
  drawn_ = true;
  if (changed_.empty()) return;
  std::vector<std::thread> threads;
  for (int s = 1; s < stripes; ++s)
    threads.emplace_back(
        [this, s, colours, planes, pitches] { draw_stripe(s, colours, planes, pitches); });
  draw_stripe(0, colours, planes, pitches);
  for (std::thread& t : threads) t.join();
}

// Stripe s: the picture's rows from s * h / stripes (even) to the next stripe's first; each is
// drawn and converted by one thread only.
void video_picture::draw_stripe(int s, const uint32_t* colours, uint8_t* const planes[3],
                                const int pitches[3]) {
  int y0 = (box_.h * s / stripes) & ~1,
      y1 = s + 1 == stripes ? box_.h : (box_.h * (s + 1) / stripes) & ~1;
  pixel_area rows{0, y0, box_.w, y1 - y0};
  look_scaler& scaler = scalers_[size_t(s)];
  for (const pixel_area& changed : changed_) {
    pixel_area a = intersect(changed, rows);
    if (a.empty()) continue;
    scaler.scale(colours, a, rgb_.data(), box_.w);  // the area is placed in the whole picture
    if (!yuv_) {
      for (int y = a.y; y < a.y + a.h; ++y)
        std::memcpy(planes[0] + size_t(box_.y + y) * size_t(pitches[0]) + size_t(box_.x + a.x) * 4,
                    &rgb_[size_t(y) * size_t(box_.w) + size_t(a.x)], size_t(a.w) * 4);
      continue;
    }
    for (int y = a.y; y < a.y + a.h; y += 2) {
      const uint32_t* top = &rgb_[size_t(y) * size_t(box_.w)];
      const uint32_t* bottom = top + box_.w;
      uint8_t* luma0 = planes[0] + size_t(box_.y + y) * size_t(pitches[0]) + box_.x;
      uint8_t* luma1 = luma0 + pitches[0];
      uint8_t* cb = planes[1] + size_t((box_.y + y) / 2) * size_t(pitches[1]) + box_.x / 2;
      uint8_t* cr = planes[2] + size_t((box_.y + y) / 2) * size_t(pitches[2]) + box_.x / 2;
      for (int x = a.x; x < a.x + a.w; x += 2) {
        int l[4], u[4], v[4];
        to_ycbcr(top[x], l[0], u[0], v[0]);
        to_ycbcr(top[x + 1], l[1], u[1], v[1]);
        to_ycbcr(bottom[x], l[2], u[2], v[2]);
        to_ycbcr(bottom[x + 1], l[3], u[3], v[3]);
        luma0[x] = uint8_t(l[0]);
        luma0[x + 1] = uint8_t(l[1]);
        luma1[x] = uint8_t(l[2]);
        luma1[x + 1] = uint8_t(l[3]);
        cb[x / 2] = uint8_t((u[0] + u[1] + u[2] + u[3] + 2) >> 2);
        cr[x / 2] = uint8_t((v[0] + v[1] + v[2] + v[3] + 2) >> 2);
      }
    }
  }
}

}  // namespace host
