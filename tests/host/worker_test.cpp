// SPDX-License-Identifier: MIT
#include "board/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace host;

// Checks a worker that runs posted jobs on its own thread from a bounded queue: their order,
// draining, refusal when full, and completion at destruction.
TEST(worker, runs_every_job_in_order_and_drain_waits_for_the_running_one) {
  std::vector<int> done;  // touched by the worker only until drain returns
  worker w(3);
  for (int k = 0; k < 50; ++k)
    w.post([&done, k] {
      // Holds up the last job, so a drain that waited only for an empty queue would find 49
      // entries.
      if (k == 49) std::this_thread::sleep_for(std::chrono::milliseconds(20));
      done.push_back(k);
    });
  w.drain();
  ASSERT_EQ(done.size(), 50u);
  for (int k = 0; k < 50; ++k) EXPECT_EQ(done[size_t(k)], k);
}

TEST(worker, try_post_refuses_only_when_the_queue_is_full) {
  std::atomic<bool> release{false}, started{false};
  worker w(2);
  ASSERT_TRUE(w.try_post([&] {
    started = true;
    while (!release) std::this_thread::yield();
  }));
  while (!started) std::this_thread::yield();  // the first job runs: the queue is empty again
  EXPECT_TRUE(w.try_post([] {}));
  EXPECT_TRUE(w.try_post([] {}));
  // The running job takes no place: two jobs wait, so a third is refused.
  EXPECT_FALSE(w.try_post([] {}));
  release = true;
  w.drain();
  EXPECT_TRUE(w.try_post([] {}));
}

TEST(worker, its_end_runs_what_is_still_queued) {
  std::atomic<int> ran{0};
  {
    // The inner scope destroys the worker before the count is read, with no drain.
    worker w(8);
    for (int k = 0; k < 8; ++k) w.post([&] { ++ran; });
  }
  EXPECT_EQ(ran, 8);
}
