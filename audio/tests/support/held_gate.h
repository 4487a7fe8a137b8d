#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Holds the first thread that passes it until the test releases it, or until the
// deadline: a test whose code under test waits for the held thread then fails
// instead of hanging. Later passes go straight through.
class HeldGate {
 public:
  explicit HeldGate(std::chrono::milliseconds deadline) : deadline_(deadline) {}

  void pass() {
    std::unique_lock lock(mutex_);
    if (held_) return;
    held_ = true;
    changed_.notify_all();
    timedOut_ = !changed_.wait_for(lock, deadline_, [&] { return released_; });
  }
  // False when nothing passed within the time given.
  bool waitUntilHeld(std::chrono::milliseconds within) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, within, [&] { return held_; });
  }
  // Lets the held thread go; true when it was still held, not freed by the deadline.
  bool release() {
    const std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
    return !timedOut_;
  }

 private:
  const std::chrono::milliseconds deadline_;
  std::mutex mutex_;
  std::condition_variable changed_;
  bool held_ = false, released_ = false, timedOut_ = false;
};
