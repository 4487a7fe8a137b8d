#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "logger/logger.h"

// Starts the logging facade with a sink that keeps every line, for the life of the object.
class LogCapture {
 public:
  struct Line {
    logger::Level level;
    std::string text;
  };

  explicit LogCapture(logger::Level threshold = logger::Level::Info) {
    logger::start();
    logger::setThreshold(threshold);
    logger::setSink([this](logger::Level level, const char* text, const char*, std::int32_t) {
      std::lock_guard guard(mutex_);
      lines_.push_back({level, text});
      changed_.notify_all();
    });
  }
  ~LogCapture() { logger::stop(); }

  std::vector<Line> lines() {
    std::lock_guard guard(mutex_);
    return lines_;
  }

  bool contains(const std::string& part) {
    std::lock_guard guard(mutex_);
    return find(part);
  }

  // The texts reported at one level, in order.
  std::vector<std::string> texts(logger::Level level) {
    std::vector<std::string> found;
    for (const Line& line : lines())
      if (line.level == level) found.push_back(line.text);
    return found;
  }

  // Returns once a line containing part was logged.
  void waitFor(const std::string& part) {
    std::unique_lock guard(mutex_);
    changed_.wait(guard, [&] { return find(part); });
  }

 private:
  bool find(const std::string& part) const {
    for (const auto& line : lines_)
      if (line.text.find(part) != std::string::npos) return true;
    return false;
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Line> lines_;
};
