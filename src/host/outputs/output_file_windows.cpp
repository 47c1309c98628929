// SPDX-License-Identifier: MIT
// The outputs on Windows: a regular file, or a name not yet taken, is written into a temporary
// file beside it (".NAME-XXXXXX.EXT") and moved over the name (MoveFileExW, replacing) only when
// complete; a device (NUL, CON) or a pipe is written in place. Windows' own calls only, so that
// the tools can use it too.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "board/windows_text.h"
#include "outputs/output_file.h"
#include "outputs/output_file_platform.h"

namespace host {
namespace {

size_t last_separator(const std::string& path) { return path.find_last_of("/\\"); }

bool identity_of(HANDLE h, file_identity& id) {
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(h, &info)) return false;
  id = {info.dwVolumeSerialNumber, uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
  return true;
}

bool identity_of_path(const std::wstring& path, file_identity& id, bool folder) {
  HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, folder ? FILE_FLAG_BACKUP_SEMANTICS : 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool known = identity_of(h, id);
  CloseHandle(h);
  return known;
}

// A name as Windows takes it: made whole from the current folder, and with the trailing dots and
// blanks of its last part dropped ("out." and "out " name "out").
std::wstring full_path(const std::wstring& name) {
  DWORD n = GetFullPathNameW(name.c_str(), 0, nullptr, nullptr);
  if (n == 0) return name;
  std::wstring full(n, L'\0');
  DWORD got = GetFullPathNameW(name.c_str(), n, full.data(), nullptr);
  if (got == 0 || got >= n) return name;
  full.resize(got);
  return full;
}

std::wstring folder_of(const std::wstring& path) {
  size_t slash = path.find_last_of(L"/\\");
  return slash == std::wstring::npos ? L"." : path.substr(0, slash + 1);
}

}  // namespace

bool output_file::open(const std::string& path, std::string& why) {
  discard();
  path_ = path;
  write_error_ = 0;
  std::wstring name = wide_of(path);
  DWORD attributes = GetFileAttributesW(name.c_str());
  bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    why = std::strerror(EISDIR);
    return false;
  }
  if (exists && (attributes & FILE_ATTRIBUTE_READONLY)) {
    why = std::strerror(EACCES);
    return false;
  }
  // A device (NUL, CON) or a named pipe is written in place; what opens as a disk file is not.
  HANDLE h = CreateFileW(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK) {
    CloseHandle(h);
    h = INVALID_HANDLE_VALUE;
  }
  if (h != INVALID_HANDLE_VALUE) {
    written_ = path;
    target_.clear();
  } else {
    target_ = path;
    size_t slash = last_separator(path);
    std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = file.rfind('.');
    std::string extension = dot == std::string::npos || dot == 0 ? "" : file.substr(dot);
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    DWORD error = 0;
    for (int attempt = 0; attempt < 100 && h == INVALID_HANDLE_VALUE; ++attempt) {
      LARGE_INTEGER c;
      QueryPerformanceCounter(&c);
      uint64_t bits = uint64_t(c.QuadPart) * 6364136223846793005u + GetCurrentProcessId() + attempt;
      std::string suffix(6, 'x');
      for (char& ch : suffix) {
        ch = letters[bits % 36];
        bits /= 36;
      }
      written_ = folder + "." + file + "-" + suffix + extension;
      h = CreateFileW(wide_of(written_).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      error = h == INVALID_HANDLE_VALUE ? GetLastError() : 0;
      if (error != 0 && error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    }
    if (h == INVALID_HANDLE_VALUE) {
      why = std::strerror(errno_of(error));
      return false;
    }
    remember_unfinished(written_, path_, -1);
  }
  int fd = _open_osfhandle(intptr_t(h), _O_WRONLY | _O_BINARY);
  FILE* stream = fd >= 0 ? _fdopen(fd, "wb") : nullptr;
  if (!stream && fd >= 0)
    _close(fd);
  else if (!stream)
    CloseHandle(h);
  return take_stream(stream, EMFILE, why);
}

int sync_to_disk(FILE* stream) {
  return FlushFileBuffers(HANDLE(_get_osfhandle(_fileno(stream)))) ? 0 : errno_of(GetLastError());
}

// A folder that holds an open file cannot be renamed on Windows: none is held, the paths stay good.
void close_folder(int) {}

int move_over(int, const std::string& from, const std::string& to) {
  return MoveFileExW(wide_of(from).c_str(), wide_of(to).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
             ? 0
             : errno_of(GetLastError());
}

// Called from the console control handler's thread too, where converting the name is safe.
void remove_now(int, const char* path) { DeleteFileW(wide_of(path, std::strlen(path)).c_str()); }

bool regular_file_identity(const std::string& path, file_identity& id) {
  std::wstring name = wide_of(path);
  DWORD attributes = GetFileAttributesW(name.c_str());
  if (path.empty() || attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  return identity_of_path(name, id, false);
}

bool open_file_identity(int fd, file_identity& id) {
  HANDLE h = HANDLE(_get_osfhandle(fd));
  return h != INVALID_HANDLE_VALUE && GetFileType(h) == FILE_TYPE_DISK && identity_of(h, id);
}

bool same_file(const std::string& named_a, const std::string& named_b) {
  if (named_a == named_b) return true;
  std::wstring a = full_path(wide_of(named_a)), b = full_path(wide_of(named_b));
  if (CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL) return true;
  file_identity ia, ib;
  if (identity_of_path(a, ia, false) && identity_of_path(b, ib, false)) return ia == ib;
  // A name not yet taken is the same as another only by folder and name (Windows' names are
  // the same in any case).
  size_t sa = a.find_last_of(L"/\\"), sb = b.find_last_of(L"/\\");
  std::wstring name_a = sa == std::wstring::npos ? a : a.substr(sa + 1);
  std::wstring name_b = sb == std::wstring::npos ? b : b.substr(sb + 1);
  if (CompareStringOrdinal(name_a.c_str(), -1, name_b.c_str(), -1, TRUE) != CSTR_EQUAL)
    return false;
  return identity_of_path(folder_of(a), ia, true) && identity_of_path(folder_of(b), ib, true) &&
         ia == ib;
}

}  // namespace host
