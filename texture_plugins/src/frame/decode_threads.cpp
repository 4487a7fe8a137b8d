#include "frame/decode_threads.h"

#include <exception>
#include <thread>

namespace texplug {

bool DecodeThreads::start(std::function<void()> work) {
  {
    std::lock_guard lock(mutex_);
    ++running_;
  }
  try {
    std::thread([this, work = std::move(work)]() mutable { run(std::move(work)); }).detach();
    return true;
  } catch (const std::exception&) {
    ended();
    return false;
  }
}

void DecodeThreads::run(std::function<void()> work) {
  try {
    work();
  } catch (...) {
    // A decode that fails in any way leaves its plug-in's decoded flag clear.
  }
  // What the work holds goes before its end is signalled.
  work = nullptr;
  ended();
}

void DecodeThreads::ended() {
  std::lock_guard lock(mutex_);
  // Notified under the lock: once a waiter sees the count at zero, this thread no
  // longer touches the object.
  if (--running_ == 0) allEnded_.notify_all();
}

void DecodeThreads::waitForAll() {
  std::unique_lock lock(mutex_);
  allEnded_.wait(lock, [this] { return running_ == 0; });
}

}  // namespace texplug
