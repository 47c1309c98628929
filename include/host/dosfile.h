// SPDX-License-Identifier: MIT
#pragma once
#include <cstdint>

// DOS file streams as a DOS compiler's run-time gives them. In text mode a read skips carriage
// returns and ends at a byte 1Ah, and a write sends every line feed as a carriage return and a
// line feed; binary mode passes bytes as they are. The end-of-file indication turns on only when a
// read finds no more data, and positioning turns it off.
namespace host {

struct dos_file;

constexpr int dos_eof = -1;

// `mode` as fopen's: "r" or "rt" text, "rb" binary, "w" or "wt" text for writing ("w" replaces
// the file). Returns nullptr if the file cannot be opened; a folder cannot, as on DOS, and only a
// regular file opens for reading (a FIFO or a device fails as a missing file does). The open
// never waits.
dos_file* dos_fopen(const char* name, const char* mode);

// Why the last dos_fopen that returned nullptr failed, in the system's words, as strerror(errno)
// would say it: "No such file or directory", "Permission denied", "not a regular file", ...
const char* dos_fopen_error();
int dos_fclose(dos_file* f);

// The next byte 0-255, or dos_eof.
int dos_fgetc(dos_file* f);
bool dos_feof(const dos_file* f);

// Positions at `offset` bytes from the start. Returns 0, or -1 if the stream cannot seek.
int dos_fseek(dos_file* f, long offset);

// printf-style formatted write; returns the number of characters of the text (before line feeds
// become CR LF), or a negative number on a write error.
int dos_fprintf(dos_file* f, const char* format, ...) __attribute__((format(printf, 2, 3)));

// fscanf(f, "%<width>d\n", value) with C's rules: white space skipped (not counted), then at most
// `width` characters of an optional sign and digits, then any white space. Returns 1 when a number
// was stored; 0 when none could be read (the offending character stays unread, nothing stored);
// dos_eof when the input ended first (nothing stored).
int dos_fscan_decimal(dos_file* f, int width, int16_t* value);

}  // namespace host
