#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "core/log_message.h"

namespace avatar1_test {

// Collects the lines the runtime delivers at pops (and FlushLogMessages) while it lives,
// with every level let through.
class LogCapture {
 public:
  LogCapture() {
    lines().clear();
    previousThreshold_ = kyxavatar::GetLoggingThreshold();
    kyxavatar::SetLoggingThreshold(0);
    kyxavatar::SetLoggingCallback(&collect);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() {
    kyxavatar::FlushLogMessages();
    kyxavatar::SetLoggingCallback(nullptr);
    kyxavatar::SetLoggingThreshold(previousThreshold_);
  }

  // Every line delivered so far, queued ones included.
  const std::vector<std::string>& all() {
    kyxavatar::FlushLogMessages();
    return lines();
  }
  bool contains(const std::string& line) {
    for (const std::string& l : all())
      if (l == line) return true;
    return false;
  }

 private:
  static std::vector<std::string>& lines() {
    static std::vector<std::string> collected;
    return collected;
  }
  static void collect(const char* line) { lines().push_back(line); }

  std::int32_t previousThreshold_;
};

}  // namespace avatar1_test
