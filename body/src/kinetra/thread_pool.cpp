/*
 * Runs queued tasks on worker threads that sleep on one condition variable and share a
 * mutex-guarded queue; the lock is released before a task runs.
 */
#include "kinetra/thread_pool.h"

#include "platform/threads.h"

namespace kinetra {

ThreadPool::ThreadPool(size_t threadCount) {
  workers_.reserve(threadCount);
  for (size_t i = 0; i < threadCount; ++i) workers_.emplace_back([this] { run(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

void ThreadPool::run() {
  platform::setCurrentThreadName("kinetra pool");
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Past the wait, an empty queue implies stopping_, so queued work is drained before exit.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop();
    }
    task();
  }
}

}  // namespace kinetra
