#pragma once

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "logger/logger.h"

// Starts the logging facade with every level let through and keeps what it reports,
// from any thread, until the object goes away.
class LogCapture {
 public:
  struct Line {
    logger::Level level;
    std::string text;
  };

  LogCapture() {
    logger::start();
    logger::setThresholdIfStarted(logger::Level::Unknown);
    logger::setSink([this](logger::Level level, const char* text, const char*, std::int32_t) {
      std::lock_guard lock(mutex_);
      lines_.push_back({level, text});
    });
  }
  ~LogCapture() { logger::stop(); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

  bool contains(const std::string& part) const {
    const std::vector<Line> all = lines();
    return std::any_of(all.begin(), all.end(), [&](const Line& line) { return line.text.find(part) != std::string::npos; });
  }

  // The texts reported at one level, in order.
  std::vector<std::string> texts(logger::Level level) const {
    std::vector<std::string> found;
    for (const Line& line : lines())
      if (line.level == level) found.push_back(line.text);
    return found;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};
