// SPDX-License-Identifier: MIT
// The GIF stream written here, block by block as GIF89a lays it out, with the variable-width LZW
// code of its image data: Windows' writer, where the cross compiler has no giflib (built and
// tested on Linux too, against giflib's decoder).
#include <cerrno>
#include <cstring>
#include <vector>

#include "capture/gif_writer.h"

namespace host {
namespace {

constexpr int max_code_bits = 12;
constexpr int max_codes = 1 << max_code_bits;
constexpr uint8_t extension_introducer = 0x21, graphic_control_label = 0xF9,
                  application_label = 0xFF, image_separator = 0x2C, trailer = 0x3B;
constexpr uint8_t dispose_do_not = 1;
constexpr uint8_t no_transparent_index = 0xFF;  // written where no index is transparent, as giflib
constexpr int longest_sub_block = 255;

// The image data: LZW codes, least significant bit first, in sub-blocks of up to 255 bytes.
class lzw_encoder {
 public:
  explicit lzw_encoder(std::vector<uint8_t>& out) : out_(out) {}

  void encode(const uint8_t* pixels, size_t n, int minimum_bits) {
    out_.push_back(uint8_t(minimum_bits));
    clear_ = 1 << minimum_bits;
    end_ = clear_ + 1;
    minimum_bits_ = minimum_bits;
    restart();
    put(clear_);
    int prefix = pixels[0];
    for (size_t i = 1; i < n; ++i) {
      int c = pixels[i];
      uint32_t key = uint32_t(prefix) << 8 | uint32_t(c);
      size_t slot = find(key);
      if (keys_[slot] == key) {
        prefix = codes_[slot];
        continue;
      }
      put(prefix);
      if (next_ < max_codes) {
        keys_[slot] = key;
        codes_[slot] = uint16_t(next_++);
      } else {
        put(clear_);  // the table is full: start afresh
        restart();
      }
      prefix = c;
    }
    put(prefix);
    put(end_);
    if (bit_count_ > 0) byte(uint8_t(bits_));
    flush_block();
    out_.push_back(0);  // the block terminator
  }

 private:
  static constexpr size_t table_size = 5003;  // a prime above 4,096 with room to spare
  static constexpr uint32_t empty = ~0u;

  void restart() {
    std::fill(std::begin(keys_), std::end(keys_), empty);
    next_ = end_ + 1;
    code_bits_ = minimum_bits_ + 1;
  }

  size_t find(uint32_t key) const {
    size_t slot = (key * 2654435761u) % table_size;
    while (keys_[slot] != empty && keys_[slot] != key) slot = (slot + 1) % table_size;
    return slot;
  }

  // A code at the width the decoder reads it with: it widens once the table it builds (one
  // entry behind ours) fills the width.
  void put(int code) {
    bits_ |= uint32_t(code) << bit_count_;
    bit_count_ += code_bits_;
    while (bit_count_ >= 8) {
      byte(uint8_t(bits_));
      bits_ >>= 8;
      bit_count_ -= 8;
    }
    if (code == clear_) return;
    if (next_ >= (1 << code_bits_) && code_bits_ < max_code_bits) ++code_bits_;
  }

  void byte(uint8_t b) {
    block_[block_used_++] = b;
    if (block_used_ == longest_sub_block) flush_block();
  }

  void flush_block() {
    if (block_used_ == 0) return;
    out_.push_back(uint8_t(block_used_));
    for (int i = 0; i < block_used_; ++i) out_.push_back(block_[i]);
    block_used_ = 0;
  }

  std::vector<uint8_t>& out_;
  uint32_t keys_[table_size];
  uint16_t codes_[table_size];
  int clear_ = 0, end_ = 0, next_ = 0, minimum_bits_ = 0, code_bits_ = 0;
  uint32_t bits_ = 0;
  int bit_count_ = 0;
  uint8_t block_[longest_sub_block];
  int block_used_ = 0;
};

class lzw_gif_writer final : public gif_writer {
 public:
  lzw_gif_writer(FILE* to, int& write_errno) : to_(to), write_errno_(write_errno) {}

  bool start(int width, int height, const gif_palette& global) override {
    bytes_.clear();
    append("GIF89a", 6);
    word(width);
    word(height);
    // A global table of 2^8 entries, eight bits of colour resolution, background entry 0.
    bytes_.push_back(uint8_t(0x80 | (gif_colour_bits - 1) << 4 | (gif_colour_bits - 1)));
    bytes_.push_back(0);
    bytes_.push_back(0);
    colours(global.data(), gif_colour_bits);
    // NETSCAPE2.0: loop for ever.
    const uint8_t loop[] = {extension_introducer, application_label, 11};
    append(loop, sizeof loop);
    append("NETSCAPE2.0", 11);
    const uint8_t forever[] = {3, 1, 0, 0, 0};
    append(forever, sizeof forever);
    return flush();
  }

  bool put(const gif_image& f) override {
    bytes_.clear();
    bool transparent = f.transparent != gif_no_transparent;
    const uint8_t control[] = {extension_introducer,
                               graphic_control_label,
                               4,
                               uint8_t(dispose_do_not << 2 | (transparent ? 1 : 0)),
                               uint8_t(f.delay),
                               uint8_t(f.delay >> 8),
                               transparent ? uint8_t(f.transparent) : no_transparent_index,
                               0};
    append(control, sizeof control);
    bytes_.push_back(image_separator);
    word(f.left);
    word(f.top);
    word(f.width);
    word(f.height);
    int bits = f.local_colours ? f.colour_bits : gif_colour_bits;
    bytes_.push_back(f.local_colours ? uint8_t(0x80 | (f.colour_bits - 1)) : 0);
    if (f.local_colours) colours(f.local_colours, f.colour_bits);
    lzw_encoder(bytes_).encode(f.pixels, size_t(f.width) * size_t(f.height), bits < 2 ? 2 : bits);
    return flush();
  }

  bool finish() override {
    bytes_.assign(1, trailer);
    return flush();
  }

  std::string error() const override { return std::strerror(write_errno_ ? write_errno_ : EIO); }

 private:
  void append(const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    for (size_t i = 0; i < n; ++i) bytes_.push_back(b[i]);
  }

  void word(int v) {
    bytes_.push_back(uint8_t(v));
    bytes_.push_back(uint8_t(v >> 8));
  }

  void colours(const gif_colour* c, int bits) {
    for (int i = 0; i < 1 << bits; ++i) {
      const uint8_t rgb[] = {c[i].red, c[i].green, c[i].blue};
      append(rgb, 3);
    }
  }

  bool flush() {
    size_t done = std::fwrite(bytes_.data(), 1, bytes_.size(), to_);
    if (done == bytes_.size()) return true;
    write_errno_ = errno ? errno : EIO;
    return false;
  }

  FILE* to_;
  int& write_errno_;
  std::vector<uint8_t> bytes_;
};

}  // namespace

std::unique_ptr<gif_writer> make_lzw_gif_writer(FILE* to, int& write_errno) {
  return std::make_unique<lzw_gif_writer>(to, write_errno);
}

}  // namespace host
