// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "board/clock.h"
#include "present/terminal/terminal_writer.h"

namespace host {

void terminal_writer::open() {
  if (fd_ >= 0) return;
  broken_ = false;
  frame_.clear();
  done_ = 0;
  sent_ = bytes_ = 0;
  // A regular file never makes a write wait, and opening it again would start at its beginning.
  struct stat st;
  bool known = fstat(STDOUT_FILENO, &st) == 0;
  // A socket cannot be opened again, but each send can be made not to wait.
  socket_ = known && S_ISSOCK(st.st_mode);
  if (known && !S_ISREG(st.st_mode) && !socket_) {
    fd_ = ::open("/proc/self/fd/1", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    own_fd_ = fd_ >= 0;
  }
  if (fd_ < 0) fd_ = STDOUT_FILENO;
}

bool terminal_writer::finish(int64_t limit_ns) {
  if (fd_ < 0) return false;
  int64_t end = real_ns() + limit_ns;
  while (!flush() && !broken_) {
    int64_t left = end - real_ns();
    if (left <= 0) return false;
    pollfd p{fd_, POLLOUT, 0};
    poll(&p, 1, int(left / 1'000'000) + 1);
  }
  return !broken_;
}

void terminal_writer::close(int64_t limit_ns) {
  if (fd_ < 0) return;
  finish(limit_ns);
  abandon();
}

void terminal_writer::abandon() {
  if (fd_ < 0) return;
  if (own_fd_) ::close(fd_);
  fd_ = -1;
  own_fd_ = false;
  frame_.clear();
  done_ = 0;
}

void terminal_writer::send() {
  done_ = 0;
  if (frame_.empty()) return;
  ++sent_;
  flush();
}

bool terminal_writer::flush() {
  while (busy() && !broken_ && fd_ >= 0) {
    const char* from = frame_.data() + done_;
    size_t left = frame_.size() - done_;
    // The screen is asked and the bytes written with every signal held, so that a handler that
    // puts the normal screen back comes before the question or after the write, never between.
    sigset_t all, held;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &held);
    bool up = !screen_up_ || screen_up_();
    ssize_t n = !up       ? 0
                : socket_ ? ::send(fd_, from, left, MSG_DONTWAIT | MSG_NOSIGNAL)
                          : write(fd_, from, left);
    int write_errno = errno;
    sigprocmask(SIG_SETMASK, &held, nullptr);
    errno = write_errno;
    if (!up) {
      frame_.clear();  // the rest would land on the shell's screen
      done_ = 0;
      break;
    }
    if (n > 0) {
      done_ += size_t(n);
      bytes_ += n;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      return false;  // the terminal is full: the rest goes at the next call
    } else {
      broken_ = true;  // the terminal is gone; the show goes on without it
    }
  }
  if (!busy()) frame_.clear();
  return !busy();
}

}  // namespace host
