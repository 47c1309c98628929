// SPDX-License-Identifier: MIT
// Frames to the terminal on stdout on Linux: through a description of its own, opened
// non-blocking, or to a socket with send() told not to wait.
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

void terminal_writer::open_output() {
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

void terminal_writer::close_output() {
  if (own_fd_) ::close(fd_);
  own_fd_ = false;
}

bool terminal_writer::wait_writable(int64_t until_ns) {
  int64_t left = until_ns - real_ns();
  if (left <= 0) return false;
  pollfd p{fd_, POLLOUT, 0};
  poll(&p, 1, int(left / 1'000'000) + 1);
  return true;
}

bool terminal_writer::hung_up() {
  pollfd p{fd_, POLLOUT, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP)) != 0;
}

terminal_writer::wrote terminal_writer::write_some(const char* from, size_t left, size_t& n) {
  // The screen is asked and the bytes written with every signal held, so that a handler that
  // puts the normal screen back comes before the question or after the write, never between.
  sigset_t all, held;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &held);
  bool up = !screen_up_ || screen_up_();
  ssize_t written = !up       ? 0
                    : socket_ ? ::send(fd_, from, left, MSG_DONTWAIT | MSG_NOSIGNAL)
                              : write(fd_, from, left);
  int write_errno = errno;
  sigprocmask(SIG_SETMASK, &held, nullptr);
  errno = write_errno;
  if (!up) return wrote::screen_down;
  if (written > 0) {
    n = size_t(written);
    return wrote::some;
  }
  if (written < 0 && write_errno == EINTR) return wrote::interrupted;
  if (written < 0 && (write_errno == EAGAIN || write_errno == EWOULDBLOCK)) return wrote::full;
  return wrote::gone;
}

}  // namespace host
