// SPDX-License-Identifier: MIT
#pragma once
#include <string>

// Windows speaks UTF-16 and numbers its errors; the host speaks UTF-8 and says errors as the C
// library does. Windows sources only.
namespace host {

std::wstring wide_of(const char* utf8);
std::string utf8_of(const wchar_t* wide);

// An error of Windows' (GetLastError) said as the C library says the same error on Linux where
// there is one ("No such file or directory"), else as Windows says it.
std::string windows_error_text(unsigned long error);

}  // namespace host
