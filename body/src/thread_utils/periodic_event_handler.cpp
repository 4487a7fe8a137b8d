#include "thread_utils/periodic_event_handler.h"

#include "platform/threads.h"
#include "xrlog/log.h"

#include <chrono>
#include <algorithm>
#include <limits>

namespace thread_utils {

namespace {

// The longest single wait: ten days.
constexpr int64_t kLongestWaitNs = 864'000'000'000'000;

int64_t periodNs(double seconds) {
  const double ns = seconds * 1e9;
  return ns >= 9.2233720368547758e18 ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(ns);
}

}  // namespace

PeriodicEventHandler::PeriodicEventHandler(double periodSeconds, std::function<void()> function, std::string name)
    : pollerPeriodSeconds_(periodSeconds), name_(std::move(name)), periodicEventFunc_(std::move(function)) {
  XRLOG_CHECK_AS(periodicEventFunc_ != nullptr, "(periodicEventFunc_) != nullptr", "");
  if (!(pollerPeriodSeconds_ > 0.0)) {
    xrlog::checkFailedOperands("pollerPeriodSeconds_ > 0.0", "Polling period must be positive..", "pollerPeriodSeconds_",
                               pollerPeriodSeconds_, "0.0", 0.0);
  }
}

PeriodicEventHandler::~PeriodicEventHandler() {
  if (running()) stop();
}

void PeriodicEventHandler::start() {
  XRLOG_CHECK_AS(!running(), "!(running())", "Event thread is already running!");
  {
    std::lock_guard lock(mutex_);
    stop_ = false;
  }
  thread_ = std::thread([this] { run(); });
}

bool PeriodicEventHandler::running() const { return thread_.joinable(); }

void PeriodicEventHandler::stop() {
  XRLOG_CHECK_AS(running(), "(running())", "stop() called but thread is not running.");
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void PeriodicEventHandler::run() {
  platform::setCurrentThreadName(name_);
  const int64_t period = periodNs(pollerPeriodSeconds_);
  for (;;) {
    std::unique_lock lock(mutex_);
    const int64_t start = std::chrono::steady_clock::now().time_since_epoch().count();
    const int64_t deadline = period > std::numeric_limits<int64_t>::max() - start ? std::numeric_limits<int64_t>::max()
                                                                                  : start + period;
    while (!stop_) {
      const int64_t now = std::chrono::steady_clock::now().time_since_epoch().count();
      if (now >= deadline) break;
      wake_.wait_for(lock, std::chrono::nanoseconds(std::min(deadline - now, kLongestWaitNs)));
    }
    if (stop_) return;
    lock.unlock();
    periodicEventFunc_();
  }
}

}  // namespace thread_utils
