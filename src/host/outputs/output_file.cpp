// SPDX-License-Identifier: MIT
// The outputs' commit and discard, and the list of what is not finished yet: the same on every
// platform. Opening a way to the name, syncing, moving and removing are the platform's.
#include "outputs/output_file.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "outputs/output_file_platform.h"

namespace host {
namespace {

// A few outputs are open at once at most; one past that is written without this safety net.
constexpr int unfinished_slots = 8;
constexpr size_t longest_unfinished = 4096;  // bytes of UTF-8, with the end
char unfinished[unfinished_slots][longest_unfinished];
char unfinished_named[unfinished_slots][longest_unfinished];  // as the setting names it
int unfinished_folder[unfinished_slots];
std::atomic<bool> unfinished_used[unfinished_slots];
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler reads the slots");

}  // namespace

void remember_unfinished(const std::string& path, const std::string& named, int folder) {
  if (path.size() >= longest_unfinished) return;
  for (int i = 0; i < unfinished_slots; ++i) {
    if (unfinished_used[i]) continue;
    std::memcpy(unfinished[i], path.c_str(), path.size() + 1);
    size_t n = std::min(named.size(), longest_unfinished - 1);
    std::memcpy(unfinished_named[i], named.data(), n);
    unfinished_named[i][n] = '\0';
    unfinished_folder[i] = folder;
    unfinished_used[i] = true;
    return;
  }
}

void forget_unfinished(const std::string& path) {
  for (int i = 0; i < unfinished_slots; ++i)
    if (unfinished_used[i] && path == unfinished[i]) unfinished_used[i] = false;
}

const char* unfinished_output(int& slot) {
  for (; slot < unfinished_slots; ++slot)
    if (unfinished_used[slot]) return unfinished_named[slot++];
  return nullptr;
}

void remove_unfinished_outputs() {
  for (int i = 0; i < unfinished_slots; ++i)
    if (unfinished_used[i].exchange(false)) remove_now(unfinished_folder[i], unfinished[i]);
}

bool output_file::take_stream(FILE* stream, int error, std::string& why) {
  stream_ = stream;
  if (!stream_) {
    why = std::strerror(error);
    if (!target_.empty()) {
      forget_unfinished(written_);
      remove_now(folder_, written_.c_str());
    }
    close_folder(folder_);
    folder_ = -1;
    return false;
  }
  std::setvbuf(stream_, nullptr, _IOFBF, 1 << 16);
  return true;
}

bool output_file::commit(std::string& why) {
  if (!stream_) {
    why = "not open";
    return false;
  }
  if (std::ferror(stream_) && write_error_ == 0) write_error_ = errno ? errno : EIO;
  if (std::fflush(stream_) != 0 && write_error_ == 0) write_error_ = errno;
  // A regular file's last blocks may fail only here (a full disk on NFS, a quota).
  if (!target_.empty() && write_error_ == 0) write_error_ = sync_to_disk(stream_);
  if (std::fclose(stream_) != 0 && write_error_ == 0) write_error_ = errno;
  stream_ = nullptr;
  if (write_error_ == 0 && !target_.empty()) write_error_ = move_over(folder_, written_, target_);
  if (!target_.empty()) {
    forget_unfinished(written_);
    if (write_error_ != 0) remove_now(folder_, written_.c_str());
  }
  close_folder(folder_);
  folder_ = -1;
  if (write_error_ != 0) why = std::strerror(write_error_);
  return write_error_ == 0;
}

void output_file::discard() {
  if (!stream_) return;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!target_.empty()) {
    forget_unfinished(written_);
    remove_now(folder_, written_.c_str());
  }
  close_folder(folder_);
  folder_ = -1;
}

}  // namespace host
