// SPDX-License-Identifier: MIT
// The GIF stream through giflib's encoder.
#include <gif_lib.h>

#include <cerrno>

#include "capture/gif_writer.h"

namespace host {
namespace {

// Passes images to giflib, which hands the encoded bytes back through put_bytes() to the FILE.
// start() makes the encoder and must succeed before any put(); close() ends it, from finish() or
// else the destructor. A failed write leaves its errno with the caller, while giflib's own words
// go to said_.
constexpr uint8_t netscape_loop_forever[] = {1, 0, 0};  // sub-block 1, loop count 0

class giflib_writer final : public gif_writer {
 public:
  giflib_writer(FILE* to, int& write_errno) : to_(to), write_errno_(write_errno) {}
  ~giflib_writer() override { close(); }

  bool start(int width, int height, const gif_palette& global) override {
    int error = 0;
    gif_ = EGifOpen(this, put_bytes, &error);
    if (!gif_) {
      said_ = "giflib cannot start a GIF";
      return false;
    }
    // Has to precede the screen descriptor, which writes the version header; the extensions used
    // here belong to GIF89a.
    EGifSetGifVersion(gif_, true);
    ColorMapObject map{gif_palette_size, gif_colour_bits, false, colours(global.data())};
    return ok(EGifPutScreenDesc(gif_, width, height, gif_colour_bits, 0, &map)) &&
           ok(EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE)) &&
           ok(EGifPutExtensionBlock(gif_, 11, "NETSCAPE2.0")) &&
           ok(EGifPutExtensionBlock(gif_, sizeof netscape_loop_forever, netscape_loop_forever)) &&
           ok(EGifPutExtensionTrailer(gif_));
  }

  bool put(const gif_image& f) override {
    // Three bits give a table of 8 entries. Without local colours this map is built but not passed
    // on.
    ColorMapObject local{1 << f.colour_bits, f.colour_bits, false, colours(f.local_colours)};
    forget_local_colours();
    GraphicsControlBlock control{
        DISPOSE_DO_NOT, false, f.delay,
        f.transparent == gif_no_transparent ? NO_TRANSPARENT_COLOR : f.transparent};
    GifByteType bytes[4];
    EGifGCBToExtension(&control, bytes);
    return ok(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, sizeof bytes, bytes)) &&
           ok(EGifPutImageDesc(gif_, f.left, f.top, f.width, f.height, false,
                               f.local_colours ? &local : nullptr)) &&
           ok(EGifPutLine(gif_, const_cast<GifPixelType*>(f.pixels), f.width * f.height));
  }

  bool finish() override { return close(); }

  std::string error() const override { return said_; }

 private:
  static_assert(sizeof(gif_colour) == sizeof(GifColorType));
  // giflib's struct wants a mutable pointer but only copies from it; the cast relies on both types
  // being three bytes, red, green, blue.
  static GifColorType* colours(const gif_colour* c) {
    return const_cast<GifColorType*>(reinterpret_cast<const GifColorType*>(c));
  }

  // A short count tells giflib that the write failed, which comes back through ok() or close().
  static int put_bytes(GifFileType* gif, const GifByteType* bytes, int n) {
    auto* self = static_cast<giflib_writer*>(gif->UserData);
    size_t done = std::fwrite(bytes, 1, size_t(n), self->to_);
    if (done < size_t(n)) self->write_errno_ = errno;
    return int(done);
  }

  // giflib 5.2 drops the last image's local table without freeing it when the next image has
  // none; it is freed here first.
  void forget_local_colours() {
    if (gif_->Image.ColorMap) GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }

  bool ok(int status) {
    if (status == GIF_OK) return true;
    const char* said = GifErrorString(gif_->Error);
    said_ = said ? said : "giflib failed";
    return false;
  }

  // Writes the trailer and frees the encoder, whatever the writes did.
  bool close() {
    // Null means never started or already closed, so a destructor after finish() does nothing.
    if (!gif_) return true;
    int error = 0;
    bool closed = EGifCloseFile(gif_, &error) == GIF_OK;
    gif_ = nullptr;
    return closed;
  }

  // Both the file and the errno must outlive the writer: closing in the destructor still writes
  // the trailer.
  FILE* to_;
  int& write_errno_;
  GifFileType* gif_ = nullptr;
  std::string said_;
};

}  // namespace

std::unique_ptr<gif_writer> make_gif_writer(FILE* to, int& write_errno) {
  return std::make_unique<giflib_writer>(to, write_errno);
}

}  // namespace host
