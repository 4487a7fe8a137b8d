#pragma once

#include <pthread.h>

#include <functional>
#include <mutex>
#include <vector>

namespace texplug {

// Runs each decode on a thread of its own, which the plug-in never waits for, and
// joins them all before the library may go: a thread that only signalled its end
// could still be running this library's code when it is unloaded. Threads that have
// ended are reaped whenever another starts.
class DecodeThreads {
 public:
  DecodeThreads() = default;
  DecodeThreads(const DecodeThreads&) = delete;
  DecodeThreads& operator=(const DecodeThreads&) = delete;
  ~DecodeThreads() { waitForAll(); }

  // False when no thread could be started (work does not run).
  bool start(std::function<void()> work);
  // Returns once every decode thread has ended.
  void waitForAll();

 private:
  static void* run(void* work);
  void reapEnded();

  std::mutex mutex_;
  std::vector<pthread_t> threads_;
};

}  // namespace texplug
