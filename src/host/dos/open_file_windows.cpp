// SPDX-License-Identifier: MIT
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <string>

#include "board/windows_text.h"
#include "dos/open_file.h"

namespace host {

opened_file open_dos_file(const char* name, bool writing, const char*& why) {
  static std::string said;
  std::wstring wide = wide_of(name);
  // Shared as Linux shares: others may read, write, rename or delete it meanwhile.
  DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
  HANDLE h = CreateFileW(wide.c_str(), writing ? GENERIC_WRITE : GENERIC_READ, share, nullptr,
                         writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(wide.c_str());
    bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    said = folder ? "Is a directory" : windows_error_text(error);
    why = said.c_str();
    return {nullptr, -1};
  }
  // DOS opens files only: a device (a console, a pipe) would block a read; it still takes writes.
  if (!writing && GetFileType(h) != FILE_TYPE_DISK) {
    CloseHandle(h);
    why = "not a regular file";
    return {nullptr, -1};
  }
  int fd = _open_osfhandle(intptr_t(h), (writing ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
  FILE* s = fd >= 0 ? _fdopen(fd, writing ? "wb" : "rb") : nullptr;
  if (!s) {
    if (fd >= 0)
      _close(fd);
    else
      CloseHandle(h);
    why = "too many open files";
    return {nullptr, -1};
  }
  return {s, fd};
}

}  // namespace host
