// SPDX-License-Identifier: MIT
#pragma once
#include <memory>
#include <string>

#include "capture/recorder.h"

namespace host {

// Frames waiting for the encoder: about two seconds of show, 9 MB.
constexpr size_t recording_queue_frames = 144;

// `inner` fed from a worker thread: each frame is copied into the queue and encoded there, so the
// show never waits for the encoder while the queue has room. At the virtual clock a full queue
// waits for room (the recording is the same however fast the encoder is); at the real clock the
// frame is left out, counted, and said at the end. `what` names the file in that message.
std::unique_ptr<frame_recorder> queued(std::unique_ptr<frame_recorder> inner,
                                       const std::string& what,
                                       size_t capacity = recording_queue_frames);

}  // namespace host
