#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

// Runs the step on a thread of its own: true when it ended within five seconds. A step
// that hangs is left blocked, so that the test fails instead of hanging.
inline bool endsInTime(std::function<void()> step) {
  auto done = std::make_shared<std::atomic<bool>>(false);
  std::thread([step = std::move(step), done] {
    step();
    *done = true;
  }).detach();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!*done && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return *done;
}
