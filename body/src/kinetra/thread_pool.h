#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <future>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace kinetra {

// A fixed set of worker threads running submitted tasks in order of submission.
class ThreadPool {
 public:
  explicit ThreadPool(size_t threadCount);
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;
  // Finishes the queued tasks, then joins the workers.
  ~ThreadPool();

  template <typename F>
  auto submit(F&& task) -> std::future<decltype(task())> {
    auto packaged = std::make_shared<std::packaged_task<decltype(task())()>>(std::forward<F>(task));
    auto future = packaged->get_future();
    {
      std::lock_guard lock(mutex_);
      queue_.emplace([packaged] { (*packaged)(); });
    }
    wake_.notify_one();
    return future;
  }

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::queue<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace kinetra
