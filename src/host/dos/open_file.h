// SPDX-License-Identifier: MIT
#pragma once
#include <cstdio>

// The operating system's side of DOS's file opens. One source a platform: open_file_posix.cpp,
// open_file_windows.cpp.
namespace host {

struct opened_file {
  FILE* stream;  // binary; nullptr if the open failed
  int fd;        // the stream's descriptor
};

// Opens `name` for reading, or for writing (created or emptied), as DOS opens files: a regular
// file only (a device still takes writes), and never blocking in the open. On failure the stream
// is nullptr and `why` says why.
opened_file open_dos_file(const char* name, bool writing, const char*& why);

}  // namespace host
