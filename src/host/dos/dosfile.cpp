// SPDX-License-Identifier: MIT
#include "host/dosfile.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "board/call_hook.h"
#include "dos/machine_links.h"
#include "dos/open_file.h"

namespace host {

// Puts DOS file rules on top of C streams: in text mode, reads drop carriage returns and stop at
// Ctrl-Z, and formatted output puts a carriage return before each newline; binary mode passes
// bytes through. dos_fopen allocates this record and dos_fclose frees it, even when closing the
// stream fails. Reads go through raw_get, and its callers set eof once they hit the end; a seek
// clears it.
struct dos_file {
  FILE* stream;
  bool text;
  bool eof;
};

namespace {

constexpr int ctrl_z = 0x1A;  // DOS's end of a text file

// One byte from the underlying stream with text-mode rules, without touching the eof flag.
int raw_get(dos_file* f) {
  for (;;) {
    int c = std::fgetc(f->stream);
    if (c == EOF) return dos_eof;
    if (!f->text) return c;
    if (c == '\r') continue;
    if (c == ctrl_z) {
      std::ungetc(c, f->stream);  // stays in the way of every later read
      return dos_eof;
    }
    return c;
  }
}

void unget(dos_file* f, int c) {
  if (c != dos_eof) std::ungetc(c, f->stream);
}

// Keeps the pointer, not a copy, so the text must outlive the failed open. A later successful open
// leaves it unchanged.
const char* open_error = "";

dos_file* failed_open(const char* why) {
  open_error = why;
  return nullptr;
}

}  // namespace

dos_file* dos_fopen(const char* name, const char* mode) {
  host_call();
  bool writing = mode[0] == 'w';
  bool binary = std::strchr(mode, 'b') != nullptr;
  const char* why = "";
  opened_file f = open_dos_file(name, writing, why);
  if (!f.stream) return failed_open(why);
  if (!writing && dos_linked().opened_for_reading) dos_linked().opened_for_reading(f.fd, name);
  return new dos_file{f.stream, !binary, false};
}

const char* dos_fopen_error() { return open_error; }

int dos_fclose(dos_file* f) {
  host_call();
  int r = std::fclose(f->stream);
  delete f;
  return r == 0 ? 0 : dos_eof;
}

int dos_fgetc(dos_file* f) {
  host_call();
  int c = raw_get(f);
  if (c == dos_eof) f->eof = true;
  return c;
}

bool dos_feof(const dos_file* f) {
  host_call();
  return f->eof;
}

int dos_fseek(dos_file* f, long offset) {
  host_call();
  f->eof = false;
  return std::fseek(f->stream, offset, SEEK_SET) == 0 ? 0 : -1;
}

int dos_fprintf(dos_file* f, const char* format, ...) {
  host_call();
  char small[256];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(small, sizeof small, format, args);
  va_end(args);
  if (n < 0) return n;
  std::string text;
  if (size_t(n) >= sizeof small) {
    text.resize(size_t(n) + 1);
    // The first vsnprintf used up args, so the list must be started again.
    va_start(args, format);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    text.resize(size_t(n));
  } else {
    text.assign(small, size_t(n));
  }
  for (char c : text) {
    if (f->text && c == '\n' && std::fputc('\r', f->stream) == EOF) return -1;
    if (std::fputc(c, f->stream) == EOF) return -1;
  }
  // Counts the formatted characters without the added carriage returns: "a\n" gives 2, though a
  // text file receives three bytes.
  return n;
}

int dos_fscan_decimal(dos_file* f, int width, int16_t* value) {
  host_call();
  int c;
  do c = dos_fgetc(f);
  while (c != dos_eof && std::isspace(c));
  if (c == dos_eof) return dos_eof;

  constexpr int none = -2;  // the width is used up and no character was read past it
  char digits[16];
  int used = 0;
  if (c == '+' || c == '-') {
    digits[used++] = char(c);
    c = used < width ? raw_get(f) : none;
  }
  int signs = used;
  // The limit of 15 leaves room in digits for the terminator. The sign counts towards the width:
  // with width 3, "-1234" stores -12 and leaves "34" unread.
  while (c >= 0 && std::isdigit(c) && used < width && used < 15) {
    digits[used++] = char(c);
    c = used < width ? raw_get(f) : none;
  }
  if (c == dos_eof)
    f->eof = true;
  else if (c != none)
    unget(f, c);
  // No digits: *value stays untouched, and a sign already read is not put back.
  if (used == signs) return 0;
  digits[used] = '\0';
  *value = int16_t(std::strtol(digits, nullptr, 10));

  // The "\n" of the format: any amount of white space, none required.
  do c = raw_get(f);
  while (c != dos_eof && std::isspace(c));
  if (c == dos_eof)
    f->eof = true;
  else
    unget(f, c);
  return 1;
}

}  // namespace host
