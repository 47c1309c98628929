// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Frames to the terminal on stdout without ever waiting for it. On Linux the frame is written
// through a description of stdout of its own, opened non-blocking (so the flag does not leak to
// the shell or to the console's own writes), or to a socket with send() told not to wait; what the
// terminal does not take now goes out at the next calls. While a frame is still going out no new
// one is started: frames in between are dropped, and the next one sent is the newest.
namespace host {

class terminal_writer {
 public:
  terminal_writer() = default;
  terminal_writer(const terminal_writer&) = delete;
  terminal_writer& operator=(const terminal_writer&) = delete;
  ~terminal_writer() { close(0); }

  void open();

  // Finishes the frame going out, waiting at most `limit_ns` for the terminal: a sequence cut in
  // two would garble what follows. Then the description is closed.
  void close(int64_t limit_ns);

  // Waits at most `limit_ns` for the frame going out to be all out; whether it is.
  bool finish(int64_t limit_ns);

  // Writes on what the terminal takes now. Returns whether the frame is all out.
  bool flush();

  // Whether a frame is still going out; no new frame is started meanwhile.
  bool busy() const { return done_ < frame_.size(); }

  // The terminal is gone (a write failed): nothing more is sent.
  bool broken() const { return broken_; }

  // Whether the terminal is gone: a write failed, or stdout is hung up or in error now (a pipe
  // whose reader left, a terminal closed), seen even while no frame is going out.
  bool gone();

  // Bytes go out only while `screen_up` says the show's screen is up: a signal handler that puts
  // the normal screen back between two writes of a frame would have the rest drawn on the shell's
  // screen. The rest is dropped then.
  void write_only_while(bool (*screen_up)()) { screen_up_ = screen_up; }

  // The bytes of the next frame, to be filled while not busy, then sent with send().
  std::vector<char>& next() { return frame_; }
  void send();

  int64_t frames_sent() const { return sent_; }
  int64_t bytes_sent() const { return bytes_; }

 private:
  // Closes the description at once, the rest of the frame unsent.
  void abandon();

  // What one write did: `some` bytes went out; the terminal is `full` for now; a signal
  // `interrupted` it; the terminal is `gone`; the show's screen is down (the rest is dropped).
  enum class wrote { some, full, interrupted, gone, screen_down };

  // The platform's part: stdout opened for the frames (fd_ set) and closed, one write of what the
  // terminal takes now, and a wait until it takes more or `until_ns` (false once that is past).
  void open_output();
  void close_output();
  wrote write_some(const char* from, size_t left, size_t& n);
  bool wait_writable(int64_t until_ns);
  bool hung_up();

  int fd_ = -1;
  bool own_fd_ = false, broken_ = false;
  bool socket_ = false;  // stdout is a socket: written with send() and MSG_DONTWAIT
  bool (*screen_up_)() = nullptr;
  std::vector<char> frame_;
  size_t done_ = 0;
  int64_t sent_ = 0, bytes_ = 0;
};

}  // namespace host
