// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "outputs/output_file.h"
#include "outputs/output_file_platform.h"

namespace host {
namespace {

// A page's files live in its memory, with no disk under them to sync; and there the runtime's
// fsync is an asynchronous call, which the program's end cannot make.
#ifdef __EMSCRIPTEN__
constexpr bool files_on_disk = false;
#else
constexpr bool files_on_disk = true;
#endif

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The extension with its dot, or "".
std::string extension_of(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
}

std::string real_path(const std::string& path) {
  char* real = realpath(path.c_str(), nullptr);
  if (!real) return "";
  std::string r = real;
  std::free(real);
  return r;
}

// The file a path names, following its symbolic links, so that a file named by a link is written
// where it lies and the link stays. A link whose target does not exist yet names that target,
// beside the folder it lies in (which must exist); "" with errno set when it cannot be reached.
constexpr int most_links = 40;  // as the kernel follows them

std::string resolved(const std::string& path) {
  std::string at = path;
  for (int links = 0; links <= most_links; ++links) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0) {
      if (errno != ENOENT || at == path) return at;  // a name not yet taken is written as it is
      std::string folder = real_path(folder_of(at));
      if (folder.empty()) return "";
      return (folder == "/" ? "" : folder) + "/" + name_of(at);
    }
    if (!S_ISLNK(st.st_mode)) return at == path ? at : real_path(at);
    std::string to(size_t(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    ssize_t n = readlink(at.c_str(), to.data(), to.size());
    if (n < 0) return "";
    to.resize(size_t(n));
    at = to[0] == '/' ? to : folder_of(at) + "/" + to;
  }
  errno = ELOOP;
  return "";
}

mode_t creation_mode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

bool output_file::open(const std::string& path, std::string& why) {
  discard();
  path_ = path;
  write_error_ = 0;
  struct stat st;
  bool exists = stat(path.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    why = std::strerror(EISDIR);
    return false;
  }
  int fd;
  if (exists && !S_ISREG(st.st_mode)) {
    // In place, in order. The open must not wait for a FIFO's reader; the writes may.
    fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
      why = errno == ENXIO && S_ISFIFO(st.st_mode) ? "a FIFO that no process reads"
                                                   : std::strerror(errno);
      return false;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    written_ = path;
    target_.clear();
  } else {
    if (exists && access(path.c_str(), W_OK) != 0) {  // the file's own permission still counts
      why = std::strerror(errno);
      return false;
    }
    target_ = resolved(path);
    if (target_.empty()) {
      why = std::string("its link's target cannot be written: ") + std::strerror(errno);
      return false;
    }
    std::string name = name_of(target_), extension = extension_of(name);
    std::string folder = folder_of(target_);
    written_ = (folder == "/" ? "" : folder) + "/." + name + "-XXXXXX" + extension;
    fd = mkostemps(written_.data(), int(extension.size()), O_CLOEXEC);
    if (fd < 0) {
      why = std::strerror(errno);
      return false;
    }
    fchmod(fd, exists ? st.st_mode & 07777 : creation_mode());
    // Where the folder cannot be held open (a page's files), the paths are taken at the commit.
    if (files_on_disk) folder_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    remember_unfinished(written_, path_, folder_);
  }
  FILE* stream = fdopen(fd, "wb");
  int error = errno;
  if (!stream) close(fd);
  return take_stream(stream, error, why);
}

int sync_to_disk(FILE* stream) {
  if (!files_on_disk || fsync(fileno(stream)) == 0 || errno == EINVAL) return 0;
  return errno;
}

int move_over(int folder, const std::string& from, const std::string& to) {
  int moved = folder >= 0 ? renameat(folder, name_of(from).c_str(), folder, name_of(to).c_str())
                          : rename(from.c_str(), to.c_str());
  return moved == 0 ? 0 : errno;
}

void close_folder(int folder) {
  if (folder >= 0) close(folder);
}

void remove_now(int folder, const char* path) {
  if (folder < 0) {
    unlink(path);
    return;
  }
  const char* slash = std::strrchr(path, '/');
  unlinkat(folder, slash ? slash + 1 : path, 0);
}

bool regular_file_identity(const std::string& path, file_identity& id) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

bool open_file_identity(int fd, file_identity& id) {
  struct stat st;
  if (fstat(fd, &st) != 0) return false;
  id = {uint64_t(st.st_dev), uint64_t(st.st_ino)};
  return true;
}

bool same_file(const std::string& named_a, const std::string& named_b) {
  if (named_a == named_b) return true;
  // Through their links: a link to a file not yet written is that file.
  std::string a = resolved(named_a), b = resolved(named_b);
  if (a.empty()) a = named_a;
  if (b.empty()) b = named_b;
  if (a == b) return true;
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) == 0 && stat(b.c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  // A name not yet taken is the same as another only by folder and name.
  if (name_of(a) != name_of(b)) return false;
  return stat(folder_of(a).c_str(), &sa) == 0 && stat(folder_of(b).c_str(), &sb) == 0 &&
         sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace host
