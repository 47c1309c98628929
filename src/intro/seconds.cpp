// SPDX-License-Identifier: MIT
#include "intro/seconds.h"

#include "host/dostime.h"

namespace intro {

dostime zeit;

namespace {

void gettime(dostime& t) {
  host::dos_time now;
  host::int21_get_time(now);
  t.ti_min = now.minutes;
  t.ti_hour = now.hour;
  t.ti_hund = now.hundredths;
  t.ti_sec = now.seconds;
}

}  // namespace

void wait(int16_t seks) {
  seks = int16_t((seks % 60 + 60) % 60);  // a second outside 0-59 never comes: take it modulo 60
  gettime(zeit);
  int16_t target = int16_t(zeit.ti_sec + seks);
  if (target >= 60) target -= 60;
  do {
    gettime(zeit);
  } while (zeit.ti_sec != target);
}

}  // namespace intro
