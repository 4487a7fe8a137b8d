#pragma once

#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

namespace texplug {

// Runs each decode on a detached thread of its own, which the plug-in never waits for
// but when it lets go of the engine: waitForAll returns once every decode has
// signalled its end. A thread still returns through this library's code after that
// signal, so the plug-ins are linked -z nodelete. A decode the host never waited for
// runs on at exit and ends with the process.
class DecodeThreads {
 public:
  DecodeThreads() = default;
  DecodeThreads(const DecodeThreads&) = delete;
  DecodeThreads& operator=(const DecodeThreads&) = delete;
  ~DecodeThreads() { waitForAll(); }

  // False when no thread could be started (work does not run).
  bool start(std::function<void()> work);
  // Returns once every decode thread has signalled its end.
  void waitForAll();

 private:
  void run(std::function<void()> work);
  void ended();

  std::mutex mutex_;
  std::condition_variable allEnded_;
  std::size_t running_ = 0;
};

}  // namespace texplug
