// SPDX-License-Identifier: MIT
#include <pthread.h>

#include <csignal>

#include "machine/signal_thread.h"

namespace host {
namespace {

// Passes a signal taken by another thread to the noted one, where the handler runs again and gets
// false.
pthread_t program_thread;
volatile sig_atomic_t program_thread_known = 0;

}  // namespace

void note_the_program_thread() {
  program_thread = pthread_self();
  // Set last, so that no handler compares with an unset id.
  program_thread_known = 1;
}

bool handed_to_the_program_thread(int sig) {
  if (!program_thread_known || pthread_equal(pthread_self(), program_thread)) return false;
  pthread_kill(program_thread, sig);  // async-signal-safe
  return true;
}

}  // namespace host
