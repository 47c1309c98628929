// SPDX-License-Identifier: MIT
#pragma once
#include <cstddef>
#include <string>

// Windows speaks UTF-16 and numbers its errors; the host speaks UTF-8 and says errors as the C
// library does. Windows sources only (the tools compile it in too).
namespace host {

std::wstring wide_of(const char* utf8, size_t length);
inline std::wstring wide_of(const std::string& utf8) { return wide_of(utf8.data(), utf8.size()); }
std::string utf8_of(const wchar_t* wide);

// The running program's own file, in UTF-8.
std::string executable_path();

// An error of Windows' (GetLastError) as the C library's errno of the same error, EIO where
// there is none.
int errno_of(unsigned long error);

// The same error in words: as the C library says it where it has it ("No such file or
// directory"), else as Windows says it.
std::string windows_error_text(unsigned long error);

}  // namespace host
