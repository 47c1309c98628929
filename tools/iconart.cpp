// SPDX-License-Identifier: MIT
// iconart: draws the programs' icon and writes it as a Windows icon file (.ico) of 16, 32, 48 and
// 64 pixels a side (larger views scale the 64), 32-bit colour with alpha: the night sky of the show
// with a few of its stars, and the ring of a "q" in the header lines' colours, blue to purple to
// orange, as their palette cycles.   iconart OUT.ico
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

struct rgba {
  uint8_t r, g, b, a;
};

constexpr int sizes[] = {16, 32, 48, 64};

// The colour at t (0-1) along the header lines' cycle.
rgba cycle(double t) {
  const double stops[3][3] = {{40, 90, 255}, {190, 60, 230}, {255, 150, 40}};
  double at = std::clamp(t, 0.0, 1.0) * 2;
  int i = std::min(int(at), 1);
  double f = at - i;
  auto mix = [&](int c) {
    return uint8_t(std::lround(stops[i][c] * (1 - f) + stops[i + 1][c] * f));
  };
  return {mix(0), mix(1), mix(2), 255};
}

// One image, `n` pixels a side, row 0 at the top. Each pixel is the average of 4 x 4 samples.
std::vector<rgba> draw(int n) {
  std::vector<rgba> image(size_t(n) * size_t(n));
  const double stars[][3] = {
      {0.15, 0.2, 0.9}, {0.8, 0.12, 0.7}, {0.1, 0.75, 0.6}, {0.88, 0.85, 0.5}, {0.55, 0.08, 0.55}};
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      double r = 0, g = 0, b = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          double u = (x + (sx + 0.5) / 4) / n, v = (y + (sy + 0.5) / 4) / n;
          rgba c{8, 8, 24, 255};  // the sky
          for (const auto& s : stars)
            if (std::hypot(u - s[0], v - s[1]) < std::max(0.03, 1.2 / n)) {
              uint8_t grey = uint8_t(255 * s[2]);
              c = {grey, grey, grey, 255};
            }
          double d = std::hypot(u - 0.47, v - 0.45);
          if (d > 0.2 && d < 0.33) c = cycle(v * 1.4 - 0.1);  // the q's ring
          if (u > 0.66 && u < 0.8 && v > 0.45 && v < 0.92) c = cycle(v * 1.4 - 0.1);  // its stem
          r += c.r, g += c.g, b += c.b;
        }
      image[size_t(y) * size_t(n) + size_t(x)] = {uint8_t(r / 16), uint8_t(g / 16), uint8_t(b / 16),
                                                  255};
    }
  return image;
}

void put16(std::string& out, unsigned v) {
  out += char(v & 0xFF);
  out += char(v >> 8 & 0xFF);
}

void put32(std::string& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// The image as an icon file holds it: a bitmap header of twice the height (colours and mask),
// the colours bottom row first in blue, green, red, alpha, then the mask, all 0 (alpha decides).
std::string bitmap(int n) {
  std::vector<rgba> image = draw(n);
  const uint32_t mask_row = uint32_t((n + 31) / 32 * 4);
  std::string out;
  put32(out, 40);
  put32(out, uint32_t(n));
  put32(out, uint32_t(2 * n));
  put16(out, 1);   // planes
  put16(out, 32);  // bits a pixel
  put32(out, 0);   // no compression
  put32(out, uint32_t(n) * uint32_t(n) * 4 + mask_row * uint32_t(n));
  for (int i = 0; i < 4; ++i) put32(out, 0);
  for (int y = n - 1; y >= 0; --y)
    for (int x = 0; x < n; ++x) {
      const rgba& c = image[size_t(y) * size_t(n) + size_t(x)];
      out += char(c.b);
      out += char(c.g);
      out += char(c.r);
      out += char(c.a);
    }
  out.append(size_t(mask_row) * size_t(n), '\0');
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: iconart OUT.ico\n";
    return 2;
  }
  std::vector<std::string> images;
  for (int n : sizes) images.push_back(bitmap(n));
  std::string file;
  put16(file, 0);  // reserved
  put16(file, 1);  // an icon
  put16(file, unsigned(images.size()));
  uint32_t offset = uint32_t(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    int n = sizes[i];
    file += char(n >= 256 ? 0 : n);  // 0 is 256
    file += char(n >= 256 ? 0 : n);
    file += '\0';  // no palette
    file += '\0';
    put16(file, 1);
    put16(file, 32);
    put32(file, uint32_t(images[i].size()));
    put32(file, offset);
    offset += uint32_t(images[i].size());
  }
  for (const std::string& image : images) file += image;
  std::ofstream out(argv[1], std::ios::binary);
  out.write(file.data(), std::streamsize(file.size()));
  out.close();
  if (!out) {
    std::cerr << "iconart: cannot write " << argv[1] << '\n';
    return 1;
  }
  return 0;
}
