// SPDX-License-Identifier: MIT
#include "machine/run_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "adapter/dac.h"
#include "board/messages.h"
#include "dos/input_record.h"
#include "host/vga.h"
#include "machine/environment.h"
#include "outputs/output_file.h"
#include "picture/png_writer.h"

namespace host {
namespace {

// Carries the run's output files from start to end. outputs_open refuses clashing names, notes
// which existing files will be replaced and opens the outputs; outputs_take_dump copies video
// memory and palette aside while the program runs on; outputs_finish writes what is open and
// clears the shared state through outputs_abandon. In between, output_read_back compares a
// descriptor with the identities noted at the start.
constexpr size_t dac_bytes = 3 * 256;

output_file dump, screenshot, input_record;
std::vector<uint8_t> dump_bytes;  // empty until the program leaves mode 13h

// The files the outputs replace, by device and inode, as they were at the start.
std::vector<std::pair<const char*, file_identity>> replaced;

void remember_replaced(const char* var, const std::string& path) {
  file_identity id;
  // A name that is unset or not yet taken has no regular file behind it, so it adds no entry.
  if (regular_file_identity(path, id)) replaced.push_back({var, id});
}

// Writes `n` bytes into `out` and puts it under its name (whole, or not at all: said on stderr).
bool commit_bytes(output_file& out, const void* bytes, size_t n, const char* var) {
  // A short write is only noted here: the commit then skips the rename, removes the temporary file
  // and gives the reason.
  if (std::fwrite(bytes, 1, n, out.stream()) != n) out.note_write_error(errno);
  return commit_output(out, var);
}

bool finish_dump() {
  if (!dump.is_open()) return true;
  if (dump_bytes.empty()) {  // never in mode 13h: there is nothing to dump
    dump.discard();
    return true;
  }
  return commit_bytes(dump, dump_bytes.data(), dump_bytes.size(), "INTRO_DUMP");
}

bool finish_input_record() {
  if (!input_record.is_open()) return true;
  std::string text = input_record_text();
  // An empty record is still committed, as writing 0 of 0 bytes counts as complete.
  return commit_bytes(input_record, text.data(), text.size(), "INTRO_RECORD_INPUT");
}

bool finish_screenshot(const uint8_t* pixels, const uint32_t* colours) {
  if (!screenshot.is_open()) return true;
  if (!pixels) {  // no frame was presented: there is nothing to show
    screenshot.discard();
    return true;
  }
  std::string why;
  if (write_png(screenshot, pixels, colours, why)) return true;
  host_error("INTRO_SCREENSHOT: cannot write " + printable(screenshot.path()) + ": " + why);
  return false;
}

}  // namespace

std::optional<std::string> outputs_open(const settings& s) {
  // Drops whatever an earlier start left, so that old identities and dump bytes do not mix with
  // this run's.
  outputs_abandon();
  const auto& named = output_settings;
  for (size_t i = 0; i < std::size(named); ++i)
    for (size_t j = i + 1; j < std::size(named); ++j)
      if (!(s.*named[i].path).empty() && !(s.*named[j].path).empty() &&
          same_file(s.*named[i].path, s.*named[j].path))
        return std::string(named[i].var) + " and " + named[j].var + " name one file, " +
               printable(s.*named[j].path) + ": each output needs a file of its own";
  // Before any open or commit, since a rename puts another inode under the name. The table also
  // covers the recording, which is not opened here.
  for (auto [var, path] : named) remember_replaced(var, s.*path);
  std::string why;
  if (!s.dump_path.empty() && !dump.open(s.dump_path, why))
    return "INTRO_DUMP: cannot write " + printable(s.dump_path) + ": " + why;
  if (!s.screenshot_path.empty() && !screenshot.open(s.screenshot_path, why)) {
    outputs_abandon();
    return "INTRO_SCREENSHOT: cannot write " + printable(s.screenshot_path) + ": " + why;
  }
  if (!s.input_record_path.empty() && !input_record.open(s.input_record_path, why)) {
    outputs_abandon();
    return "INTRO_RECORD_INPUT: cannot write " + printable(s.input_record_path) + ": " + why;
  }
  return std::nullopt;
}

void outputs_take_dump() {
  if (!dump.is_open()) return;
  // assign replaces an earlier copy, so the last time mode 13h is left wins. The palette follows
  // the window: entry 1 starts at 65536 + 3 = 65539.
  dump_bytes.assign(video_window, video_window + video_window_size);
  const dac_entry* e = dac_entries();
  for (int i = 0; i < 256; ++i) {
    dump_bytes.push_back(e[i].red);
    dump_bytes.push_back(e[i].green);
    dump_bytes.push_back(e[i].blue);
  }
  static_assert(video_window_size + dac_bytes == 65536 + 768);
}

bool outputs_finish(const uint8_t* pixels, const uint32_t* colours) {
  // Three separate results, because a single && chain would leave the later outputs unwritten
  // after the first failure.
  bool dumped = finish_dump();
  bool shot = finish_screenshot(pixels, colours);
  bool input = finish_input_record();
  // Committed outputs are closed by now, so discarding them does nothing.
  outputs_abandon();
  return dumped && shot && input;
}

void outputs_abandon() {
  dump.discard();
  screenshot.discard();
  input_record.discard();
  dump_bytes.clear();
  replaced.clear();
}

const char* output_read_back(int fd) {
  file_identity id;
  if (!open_file_identity(fd, id)) return nullptr;
  for (const auto& [var, r] : replaced)
    if (r == id) return var;
  return nullptr;
}

}  // namespace host
