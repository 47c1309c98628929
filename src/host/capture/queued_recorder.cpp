// SPDX-License-Identifier: MIT
#include "capture/queued_recorder.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include "board/clock.h"
#include "board/messages.h"
#include "board/worker.h"
#include "host/vga.h"

namespace host {
namespace {

// Moves encoding off the caller's thread. Each frame() call copies the pixels and palette into a
// queued_frame and gives the worker a job that passes them to the inner recorder. finish() drains
// the worker, reports any frames left out, then finishes the inner recorder on the calling thread.
struct queued_frame {
  int64_t retrace;
  std::vector<uint8_t> pixels;
  dac_entry dac[256];
};

class queued_recorder final : public frame_recorder {
 public:
  queued_recorder(std::unique_ptr<frame_recorder> inner, const std::string& what, size_t capacity)
      : inner_(std::move(inner)), what_(what), capacity_(capacity), encoder_(capacity) {}

  void frame(int64_t retrace, const uint8_t* pixels, const dac_entry* dac) override {
    auto f = std::make_shared<queued_frame>();
    f->retrace = retrace;
    f->pixels.assign(pixels, pixels + visible_bytes);
    std::copy(dac, dac + 256, std::begin(f->dac));
    frame_recorder* inner = inner_.get();
    // The job shares ownership of the copy, so the caller may reuse its buffers once frame()
    // returns, and copying the job copies no pixels.
    auto job = [inner, f] { inner->frame(f->retrace, f->pixels.data(), f->dac); };
    ++given_;
    if (clock_is_virtual())
      encoder_.post(job);
    else if (!encoder_.try_post(job))
      ++left_out_;
  }

  bool finish(int64_t end) override {
    // Comes before inner_->finish(): a job may still be inside inner_->frame() until the queue is
    // empty.
    encoder_.drain();
    if (left_out_ > 0)
      host_error("INTRO_RECORD: " + std::to_string(left_out_) + " of " + std::to_string(given_) +
                 " frames left out of " + printable(what_) +
                 ": the encoder fell behind the show (" + std::to_string(capacity_) +
                 " frames were waiting for it)");
    return inner_->finish(end);
  }

  int64_t frames_left_out() const override { return left_out_; }

 private:
  std::unique_ptr<frame_recorder> inner_;
  std::string what_;
  size_t capacity_;
  // Touched by the calling thread alone, not by the jobs, so they need no lock.
  int64_t given_ = 0, left_out_ = 0;
  worker encoder_;  // last: its thread ends before the recorder it feeds
};

}  // namespace

std::unique_ptr<frame_recorder> queued(std::unique_ptr<frame_recorder> inner,
                                       const std::string& what, size_t capacity) {
  // Null from a failed open passes through, so a factory's result can be wrapped unchecked.
  if (!inner) return nullptr;
  return std::make_unique<queued_recorder>(std::move(inner), what, capacity);
}

}  // namespace host
