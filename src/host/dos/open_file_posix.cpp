// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/open_file.h"

namespace host {

opened_file open_dos_file(const char* name, bool writing, const char*& why) {
  // Never blocking in the open (a FIFO with no writer, or no reader), then a check of what opened.
  int flags = (writing ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY) | O_NONBLOCK | O_CLOEXEC;
  int fd = open(name, flags, 0666);
  if (fd < 0) {
    why = std::strerror(errno);
    return {nullptr, -1};
  }
  // DOS opens files only: Linux would let a folder open for reading and fail every read, and a
  // FIFO or a device would block a read for ever. A device still takes writes (/dev/null).
  struct stat st {};
  const char* refused = fstat(fd, &st) != 0              ? std::strerror(errno)
                        : S_ISDIR(st.st_mode)            ? std::strerror(EISDIR)
                        : writing || S_ISREG(st.st_mode) ? nullptr
                                                         : "not a regular file";
  FILE* s = nullptr;
  if (!refused && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) == 0)
    s = fdopen(fd, writing ? "wb" : "rb");
  if (!s) {
    why = refused ? refused : std::strerror(errno);
    close(fd);
    return {nullptr, -1};
  }
  return {s, fd};
}

}  // namespace host
