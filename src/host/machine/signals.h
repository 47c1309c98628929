// SPDX-License-Identifier: MIT
#pragma once

// The signals the machine handles for the program it runs.
//   SIGINT, SIGTERM, SIGHUP           end the program: the terminal is restored at once, the
//                                     tidy way out follows at the next host call, and the
//                                     program dies of the first of them. If the way out takes
//                                     longer than `grace_seconds` (a display or a pipe that does
//                                     not move) or a second signal comes, it dies of the first
//                                     at once, with no output left half written.
//   SIGTSTP                           leaves the terminal as the program found it, then stops.
//   SIGCONT                           the machine takes the terminal back (take_continued).
//   SIGXFSZ                           ignored: a write past the file size limit fails (EFBIG).
//   SIGPIPE                           ignored: a write to a pipe with no reader fails (EPIPE); on
//                                     the console that ends the program as SIGPIPE would, on an
//                                     output it is that output's write error.
namespace host {

// The ways out by a signal, numbered as Linux numbers the signals (raise_default takes them); on
// Windows a console control event stands for the first two, a broken pipe for the third.
constexpr int signal_hang_up = 1, signal_interrupt = 2, signal_broken_pipe = 13,
              signal_terminate = 15;

constexpr unsigned grace_seconds = 5;  // room for a video encoder's last frames under load

void install_signal_handlers();

// SIGXFSZ ignored, before the first output is opened (a recording writes its header at once).
void ignore_file_size_limit();

// The ending signal that came first, or 0.
int pending_signal();

// Whether the program went on after a stop since the last call.
bool take_continued();

// A machine started afresh has received nothing.
void forget_signals();

// `sig` with its default action, unblocked, at once: death, or a stop until SIGCONT (and then
// the handler is gone). Safe in a signal handler.
void raise_default(int sig);

}  // namespace host
