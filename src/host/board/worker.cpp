// SPDX-License-Identifier: MIT
#include "board/worker.h"

#include <utility>

namespace host {

// Posting threads and the worker's own share the queue and two flags under one mutex. A single
// condition variable announces every change, so each waiter rechecks its own condition on waking.
// Jobs run with the mutex released, so posting goes on meanwhile. A capacity of 0 becomes 1, or
// post() would wait for ever.
worker::worker(size_t capacity) : capacity_(capacity ? capacity : 1), thread_([this] { run(); }) {}

worker::~worker() {
  {
    std::lock_guard<std::mutex> hold(lock_);
    ending_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

bool worker::try_post(std::function<void()> job) {
  {
    std::lock_guard<std::mutex> hold(lock_);
    if (jobs_.size() >= capacity_) return false;
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
  return true;
}

void worker::post(std::function<void()> job) {
  {
    std::unique_lock<std::mutex> hold(lock_);
    changed_.wait(hold, [this] { return jobs_.size() < capacity_; });
    jobs_.push_back(std::move(job));
  }
  changed_.notify_all();
}

void worker::drain() {
  std::unique_lock<std::mutex> hold(lock_);
  changed_.wait(hold, [this] { return jobs_.empty() && !busy_; });
}

void worker::run() {
  std::unique_lock<std::mutex> hold(lock_);
  for (;;) {
    changed_.wait(hold, [this] { return !jobs_.empty() || ending_; });
    if (jobs_.empty()) return;  // ending, and nothing left to do
    std::function<void()> job = std::move(jobs_.front());
    jobs_.pop_front();
    // Set under the same lock as the pop, so drain() cannot see an empty queue while a job is in
    // hand.
    busy_ = true;
    hold.unlock();
    changed_.notify_all();  // room for one more
    job();
    hold.lock();
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace host
