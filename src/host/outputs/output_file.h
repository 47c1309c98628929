// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// A file written for the user (the dump, a recording, a screenshot, a converted picture), never
// left half written under the name asked for. A regular file, or a name not yet taken, is written
// into a temporary file beside it (".NAME-XXXXXX.EXT", the extension kept for tools that go by it)
// and renamed over the name only when complete; on failure only the temporary file is removed. A
// symbolic link keeps the link: its target is replaced, or written if not there yet (a target
// whose folder does not exist cannot be written). A FIFO, a pipe or a
// device (/dev/stdout) is written in place, in order. No open waits: a FIFO with no reader fails.
// On Linux the folder is held open from the start, so that the file is put under its name, or
// removed, in that folder even if it is renamed meanwhile: never a temporary file left behind.
// Plain POSIX (or Windows) and stdio, so that the tools can use it too.
namespace host {

class output_file {
 public:
  output_file() = default;
  ~output_file() { discard(); }
  output_file(const output_file&) = delete;
  output_file& operator=(const output_file&) = delete;

  // Opens the way to `path`; false, with `why` in the system's words, if it cannot be written.
  bool open(const std::string& path, std::string& why);

  bool is_open() const { return stream_ != nullptr; }
  const std::string& path() const { return path_; }

  // Where the bytes go until the commit: the temporary file, or `path` itself when written in
  // place.
  const std::string& written_path() const { return written_; }

  // The stream to write to (fully buffered), while open.
  FILE* stream() const { return stream_; }

  // Flushes and closes the stream, then puts the file under its name. False, with `why`, if any
  // write failed on the way (see note_write_error) or now; the temporary file is removed then.
  bool commit(std::string& why);

  // Closes and removes the temporary file; the name keeps what it held. Nothing if not open.
  void discard();

  // For writers that do not go through stream(): the errno of a write that failed.
  void note_write_error(int error) {
    if (write_error_ == 0) write_error_ = error;
  }

 private:
  // The opened file's stream, fully buffered; without one (the system's `error`) the temporary
  // file is removed and false returned.
  bool take_stream(FILE* stream, int error, std::string& why);

  std::string path_, written_, target_;  // target_: where the rename puts it ("" in place)
  int folder_ = -1;  // the folder both lie in, held open where the system lets it: see open()
  FILE* stream_ = nullptr;
  int write_error_ = 0;
};

// Which file a name or an open descriptor is: two are the same file when their identities are
// equal (the device and inode on Linux, the volume and file index on Windows).
struct file_identity {
  uint64_t volume = 0, index = 0;
  bool operator==(const file_identity&) const = default;
};
// False if `path` names no regular file.
bool regular_file_identity(const std::string& path, file_identity& id);
bool open_file_identity(int fd, file_identity& id);

// Whether two output paths name one file: the same device and inode for names that exist, the
// same folder and name for names not yet taken.
bool same_file(const std::string& a, const std::string& b);

// Removes the temporary files of every output not yet committed or discarded, with no more than
// unlink(): for a death that cannot wait for the tidy way out. Safe in a signal handler.
void remove_unfinished_outputs();

// The outputs not yet committed or discarded, as their settings name them: the next from `slot`
// on, or null past the last. For a death's last words; safe in a signal handler.
const char* unfinished_output(int& slot);

// Puts `out`, the output the variable `var` names, under its name. False if it could not be
// written completely, and then "VAR: cannot write PATH: why" has been said on stderr.
bool commit_output(output_file& out, const char* var);

}  // namespace host
