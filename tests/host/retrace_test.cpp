// SPDX-License-Identifier: MIT
#include "adapter/retrace.h"

#include <gtest/gtest.h>

#include "adapter/bus.h"
#include "host/ports.h"
#include "host/vga.h"
#include "machine_fixture.h"

using namespace host;

using retrace_test = machine_test;

TEST(retrace_timing, is_vga_mode_13h_timing) {
  double period_ms = double(refresh_period_dots) * 1000.0 / double(dot_clock_hz);
  EXPECT_NEAR(period_ms, 14.268, 0.001);
  EXPECT_NEAR(1000.0 / period_ms, 70.086, 0.001);
  EXPECT_NEAR(double(vsync_dots) * 1e6 / double(dot_clock_hz), 63.6, 0.1);
}

TEST(retrace_timing, edges) {
  struct Case {
    const char* name;
    dots t;
    bool in_retrace;
    dots next_edge;
  };
  const dots P = refresh_period_dots, V = vsync_dots;
  const Case cases[] = {
      {"start of retrace 0", 0, true, V},
      {"last dot of the pulse", V - 1, true, V},
      {"first dot after the pulse", V, false, P},
      {"just before retrace 1", P - 1, false, P},
      {"start of retrace 5", 5 * P, true, 5 * P + V},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(in_vretrace(c.t), c.in_retrace) << c.name;
    EXPECT_EQ(next_vretrace_edge(c.t), c.next_edge) << c.name;
  }
}

// The status a polling program sees: each read of a run waits for the next edge.
TEST_F(retrace_test, polling_reads_step_from_edge_to_edge) {
  const dots P = refresh_period_dots, V = vsync_dots;
  EXPECT_EQ(inportb(input_status_1) & status_vretrace, status_vretrace);  // t = 0, in retrace 0
  EXPECT_EQ(clock_now(), 0);
  EXPECT_EQ(inportb(input_status_1) & status_vretrace, 0);
  EXPECT_EQ(clock_now(), V);
  EXPECT_EQ(inportb(input_status_1) & status_vretrace, status_vretrace);
  EXPECT_EQ(clock_now(), P);
  EXPECT_EQ(inportb(input_status_1) & status_vretrace, 0);
  EXPECT_EQ(clock_now(), P + V);
}

TEST_F(retrace_test, another_host_call_ends_the_run) {
  inportb(input_status_1);
  inportb(input_status_1);  // now just after the end of retrace 0
  dots t = clock_now();
  outportb(dac_write_index, 0);  // a bus cycle: 1 us, 25 of the dot clock's dots
  EXPECT_EQ(inportb(input_status_1) & status_vretrace, 0);  // answered at once, no wait
  EXPECT_EQ(clock_now(), t + port_access_ns * ns_per_dot_den / ns_per_dot_num);
}

TEST_F(retrace_test, mode_set_waits_out_the_retrace_in_progress) {
  int10_set_mode(mode_13h);
  EXPECT_EQ(clock_now(), vsync_dots);
  EXPECT_EQ(inportb(input_status_1) & status_vretrace, 0);
  int10_set_mode(mode_text);
  int10_set_mode(mode_13h);  // between retraces: no wait
  EXPECT_EQ(clock_now(), vsync_dots);
}

// The page lines the retraces up with the browser's frames: the refresh under way keeps its
// number, and the next starts where it is told, from a dot to a period ahead.
TEST_F(retrace_test, a_retime_keeps_the_refresh_under_way_and_starts_the_next_where_told) {
  const dots P = refresh_period_dots;
  clock_wait_until(3 * P + P / 2);
  const dots now = clock_now();
  for (dots ahead : {P / 4, dots(1), P - 1, P}) {
    retime_refresh(P, now + ahead);
    EXPECT_EQ(refresh_index(now), 3) << ahead;
    EXPECT_EQ(refresh_index(now + ahead - 1), 3) << ahead;
    EXPECT_EQ(refresh_index(now + ahead), 4) << ahead;
    EXPECT_EQ(next_refresh_start(now), now + ahead) << ahead;
  }
}

// A polling program held up between two reads (its process stopped): after less than a refresh
// since the last read it is answered the edge it missed, at once; after a refresh or more it goes
// on from now, rather than being answered every missed edge in turn, each at once.
TEST(retrace_stall, polling_goes_on_from_now_after_a_refresh_or_more) {
  const dots P = refresh_period_dots, V = vsync_dots;
  struct Case {
    const char* name;
    dots stall_to;  // the last read before it was at V, just after retrace 0
    dots answered_at;
    bool in_retrace;
    dots next_answered_at;
    bool next_in_retrace;
  };
  const Case cases[] = {
      {"into retrace 1: the edge missed, at once", P + V / 2, P + V / 2, true, P + V, false},
      {"a dot short of a refresh", V + P - 1, V + P - 1, true, P + V, false},
      {"a whole refresh: from now", V + P, 2 * P, true, 2 * P + V, false},
      {"ten refreshes, mid-picture: from now", V + 10 * P + 1000, 11 * P, true, 11 * P + V, false},
      {"into retrace 10: from now", 10 * P + 5, 10 * P + V, false, 11 * P, true},
  };
  for (const Case& c : cases) {
    power_on(virtual_machine());
    inportb(input_status_1);
    inportb(input_status_1);
    ASSERT_EQ(clock_now(), V) << c.name;
    clock_wait_until(c.stall_to);  // time passes with no host call: the run of reads goes on
    EXPECT_EQ(inportb(input_status_1) & status_vretrace, c.in_retrace ? status_vretrace : 0)
        << c.name;
    EXPECT_EQ(clock_now(), c.answered_at) << c.name;
    EXPECT_EQ(inportb(input_status_1) & status_vretrace, c.next_in_retrace ? status_vretrace : 0)
        << c.name << ", the read after";
    EXPECT_EQ(clock_now(), c.next_answered_at) << c.name << ", the read after";
  }
}
