#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>

namespace texplug {

// Runs each decode on a detached thread of its own and counts the ones still
// running, so that the library is not unloaded under them.
class DecodeThreads {
 public:
  DecodeThreads() = default;
  DecodeThreads(const DecodeThreads&) = delete;
  DecodeThreads& operator=(const DecodeThreads&) = delete;
  ~DecodeThreads() { waitForAll(); }

  // False when no thread could be started (work does not run).
  bool start(std::function<void()> work);
  // Returns once no decode is running.
  void waitForAll();

 private:
  struct Job;
  static void* run(void* job);
  void ended();

  std::mutex mutex_;
  std::condition_variable allEnded_;
  int running_ = 0;
};

}  // namespace texplug
