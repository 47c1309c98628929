// SPDX-License-Identifier: MIT
#pragma once
// intro: a small toolkit for mode 13h effects (320 x 200, 256 colours) in DOS terms, on an
// emulated VGA. Programs include this header alone and link quorvel::intro (CMake) or
// `pkg-config --cflags --libs --static quorvel`; the DOS console (host/console.h) comes with it.
// The toolkit's routines are in namespace intro (`using namespace intro;`, which brings no
// one-letter name: the glyph tables are intro::glyphs), the DOS calls of the host in namespace
// host (host::kbhit, host::rand, host::dos_exit). Both names are taken at global scope: a
// program cannot have a function or variable of its own called intro or host (`void intro();`
// does not compile beside the namespace); give it another name, or put it in a namespace.
//
// HOW A PROGRAM RUNS
//   The machine starts at the program's first call into the toolkit or the host, from the INTRO_*
//   environment (display, clock, scripted keys; see docs/settings.md). Frames reach the screen only
//   from inside host calls, as a monitor scans the video window out at every retrace: retrace
//   polling (waitraytrace, inportb of 3DAh), key tests and reads (host::kbhit, host::getch), clock
//   reads (wait), port and console calls. A loop that only draws and never calls the host shows
//   nothing. Keys come as DOS gives them: host::getch() returns an ASCII code, or 0 and then, on
//   the next call, the scan code of an extended key (arrows, F1-F12, ...). host::kbhit() tells
//   whether a key is waiting without reading it. main's return value is the exit status. Port
//   accesses take a bus cycle of 1 us each, as on an ISA VGA card (host/ports.h): a palette effect
//   lasts as long as it did on such a PC, at the real clock and the virtual one alike, and the
//   frames that fall due meanwhile are shown.
//
// UNITS AND RANGES
//   x 0-319 (columns), y 0-199 (rows), int16_t. A pixel lives at offset (320 * y + x) mod 65,536 of
//   the 64 KiB video window: nothing is clipped, x = 320 is column 0 of the next row, rows 200-204
//   reach the 1,536 hidden bytes past 64,000, negative and large values wrap around the window.
//   Colours 0-255 (low byte used). Palette components 0-63 (six bits; higher bits dropped).
//
// DISPLAY (intro/screen.h)                                           waits for the retrace?
//   vga()                    mode 13h, screen cleared to 0, default palette     no
//   textmodus()              back to 80 x 25 text mode                          no
//   putpix(x, y, col)        one byte into the video window (inline)            no
//   getpix(x, y)             the byte at (x, y) (inline)                        no
//   pal(col, r, g, b)        sets one DAC entry, components 0-63               no
//   getpalr/g/b(col)         reads one component back, 0-63                    no
//   waitraytrace()           returns when a vertical retrace ends (70.086 Hz)  YES
//
// FONT AND TEXT (intro/font.h, intro/text.h)
//   loadabc()                reads the font file quorvel.dat (35 glyphs of 8 x 8) from the
//                            current folder, beside the executable or the installed data folder;
//                            if none opens: text mode, a message on stderr, exit status 1
//   puttxt(x, y, text, col)  draws code page 437 text ended by "<"; ">" breaks the line; 8 pixels
//                            a character, a line is full once x reaches 310; ink only; only
//                            lower-case letters, ae oe ue, . ! : / - and @ have glyphs, others
//                            take their place and draw nothing; the first character is drawn
//                            before the terminator test, so a text must hold at least one
//                            character before its "<"; a NUL ends a text too, and an empty
//                            one draws nothing; before loadabc the glyphs are all empty, so
//                            puttxt and putbst draw nothing (and say nothing)
//   putbst(x, y, glyph, col) one glyph with its cell (0, 0) at (x + 1, y + 1); the tables are
//                            intro::glyphs::a ... z, at, punkt, ausrufe, slash, doppelp,
//                            strich, ae, oe, ue: putbst(x, y, glyphs::a, col)
//
// STARS (intro/stars.h)
//   initstars()              100 stars, greys 33/48/63 in entries 1-3
//   setstarsfalldown()       erase, move 1-3 rows, redraw; call once a refresh   no
//
// PALETTE EFFECTS (intro/palette.h): each runs to its end in one call, waiting for no retrace;
// the ports' bus time sets its pace (13 port accesses an entry: 3.3 ms a step of 256 entries)
//   palrotater/g/b(n)        one channel of every entry stepped n + 1 times, then put back;
//                            palrotater(511) lasts about 1.7 s
//   fadetopal(r, g, b)       every component one step a pass toward the targets (clamped 0-63)
//                            until nothing moves: from black to a picture about 0.2 s, 15 frames
//   palfadedown()            every component one step a pass toward 0 until black
//   savepal(r, g, b), setsavepal(r, g, b)   all 256 entries out of / into three int16_t[256]
//
// FILES (intro/picture.h, intro/screen_parts.h)
//   ladebild(name)           a picture file: 32-byte header, 768-byte palette (0-255, kept / 4;
//                            bytes past a short file's end are black), pixels row by row; a
//                            file that cannot be opened: its name and the reason on stderr, the
//                            program's message, a key, exit status 1
//   savepart(xx, yy, name)   columns 0-xx, rows 0-yy to a text file, one "%3d" a line, column by
//                            column; a file that cannot be written: a line on stderr, and on
//   loadpart(xx, yy, name, x, y)   pastes such a part at (x, y); colour 215 is transparent; a
//                            file that cannot be opened: a line on stderr, nothing drawn
//
// SCREEN EFFECTS (intro/effects.h): none waits, nothing clipped
//   fillscreen(col), flowawaypic(), swappic(), box(x1, y1, x2, y2, col)
//
// MOUSE AND CLOCK (intro/mouse.h, intro/seconds.h)
//   mausan()                 0 when a mouse driver is there (always, here), cursor hidden
//   mausein(), mausaus()     cursor shown / hidden (nested, as the driver counts them)
//   mauspos(x, y)            moves the mouse; mausx(), mausy() 0-319 / 0-199; maust() buttons
//                            1 left, 2 right, 4 middle, added up
//   wait(seks)               waits until the clock's second is seks (mod 60) on from the current
//                            one: between seks - 1 and seks seconds; wait(0) is this wait even
//                            beside <sys/wait.h>
//
// KEYS (host/console.h, host/keys.h)
//   host::getch()            one key: its ASCII code, or 0 and then its scan code on the next call
//   host::kbhit()            whether a key is waiting
//   host::keys::esc, enter, tab, backspace, space, ctrl('a')   ASCII codes getch returns
//   host::keys::up, down, left, right, home, end, page_up, page_down, insert, del, f1 ... f12,
//   back_tab, alt('a')       the scan codes that follow a 0
//
// THE MACHINE ITSELF (host/vga.h, host/dostime.h, host/ports.h)
//   host::video_window       the 64 KiB window at A000h itself: putpix and getpix are byte
//                            accesses into it, and a program may store into it too
//   host::int21_get_time(t)  DOS function 2Ch: the time of day, hundredths in steps of 5 or 6
//   host::inportb, outportb  the VGA's ports (DAC 3C7h-3C9h, status 3DAh)
//
// THE PROGRAM AND ITS RUN-TIME (host/program.h, host/runtime.h)
//   host::dos_exit(status)   ends the program after the host tidied up (outputs, window, terminal)
//   host::host_error(what)   one line "PROGRAM: what" on stderr
//   host::set_window_title(title)   the window's title (the executable's name if never called)
//   host::rand()             the DOS compiler's generator, 0-32767, the same sequence every run
//   host::program_directory()   the folder of the executable
#include "host/console.h"
#include "host/dostime.h"
#include "host/keys.h"
#include "host/ports.h"
#include "host/program.h"
#include "host/runtime.h"
#include "intro/effects.h"
#include "intro/font.h"
#include "intro/mouse.h"
#include "intro/palette.h"
#include "intro/picture.h"
#include "intro/screen.h"
#include "intro/screen_parts.h"
#include "intro/seconds.h"
#include "intro/stars.h"
#include "intro/text.h"
