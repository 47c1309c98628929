// SPDX-License-Identifier: MIT
#pragma once
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace host {

// A thread of its own for slow work the program must not wait for (encoding a recording, a
// screenshot), fed through a queue of at most `capacity` jobs, run one after another in the order
// given. The program's thread posts; only a full queue can make it wait, and only if it asks to.
class worker {
 public:
  explicit worker(size_t capacity);
  ~worker();  // runs what is queued, then ends the thread
  worker(const worker&) = delete;
  worker& operator=(const worker&) = delete;

  // Queues `job` if there is room; false, and the job dropped, if the queue is full.
  bool try_post(std::function<void()> job);
  // Queues `job`, waiting for room first if the queue is full.
  void post(std::function<void()> job);
  // Returns once every job posted so far has run.
  void drain();

 private:
  void run();

  const size_t capacity_;
  std::mutex lock_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> jobs_;
  bool busy_ = false;  // a job taken from the queue is running
  bool ending_ = false;
  std::thread thread_;
};

}  // namespace host
