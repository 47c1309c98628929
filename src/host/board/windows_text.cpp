// SPDX-License-Identifier: MIT
#include "board/windows_text.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace host {

// Converts text between UTF-8 and UTF-16 and puts Windows errors into the C library's terms. Both
// conversions call Windows twice, first for the size and then to fill a string of that size, and
// give an empty string when the size comes back as 0.
std::wstring wide_of(const char* utf8, size_t length) {
  if (length == 0) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, utf8, int(length), nullptr, 0);
  if (n <= 0) return {};
  std::wstring w(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, int(length), w.data(), n);
  return w;
}

std::string utf8_of(const wchar_t* wide) {
  int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return {};
  std::string s(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide, -1, s.data(), n, nullptr, nullptr);
  // The length of -1 makes n count the terminating null: "ab" gives 3, cut here to 2.
  s.resize(size_t(n - 1));
  return s;
}

std::string executable_path() {
  std::wstring path(32'768, L'\0');  // the longest path Windows has
  DWORD n = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
  // A path that does not fit returns the full buffer size, and a failure returns 0; both end as an
  // empty path.
  path.resize(n < path.size() ? n : 0);
  return utf8_of(path.c_str());
}

int errno_of(unsigned long error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    default:
      return EIO;
  }
}

std::string windows_error_text(unsigned long error) {
  // EIO doubles as the mark for no equivalent, so those errors go on to Windows' own text.
  if (int e = errno_of(error); e != EIO) return std::strerror(e);
  wchar_t* text = nullptr;
  DWORD n = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string said = n && text ? utf8_of(text) : "error " + std::to_string(error);
  // FormatMessageW allocated this buffer; when it failed, text is still null, which LocalFree
  // accepts.
  LocalFree(text);
  while (!said.empty() && (said.back() == '\n' || said.back() == '\r' || said.back() == '.'))
    said.pop_back();
  return said;
}

}  // namespace host
