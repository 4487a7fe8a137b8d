// Calls a function at a fixed period on a thread of its own until stopped. The period
// runs from the end of one call to the next.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace thread_utils {

class PeriodicEventHandler {
 public:
  // A missing function or a period that is not positive ends the process.
  PeriodicEventHandler(double periodSeconds, std::function<void()> function, std::string name);
  virtual ~PeriodicEventHandler();
  PeriodicEventHandler(const PeriodicEventHandler&) = delete;
  PeriodicEventHandler& operator=(const PeriodicEventHandler&) = delete;

  virtual void start();
  virtual bool running() const;
  virtual void stop();

 private:
  void run();

  double pollerPeriodSeconds_;
  std::string name_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::function<void()> periodicEventFunc_;
  bool stop_ = false;
};

}  // namespace thread_utils
