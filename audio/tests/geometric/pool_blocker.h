#pragma once

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/thread_pool.h"

namespace kyxa::oracle {

// A job that holds its pool's worker until released, so that later jobs wait behind it.
struct PoolBlocker : ThreadPool::Job {
  std::atomic<bool> release{false};
  std::atomic<bool> started{false};
  void run() override {
    started = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  void holdPool(ThreadPool& pool) {
    pool.addJob(this);
    while (!started) std::this_thread::yield();
  }
};

}  // namespace kyxa::oracle
