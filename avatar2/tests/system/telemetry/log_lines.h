#pragma once

#include <string>
#include <vector>

#include "logger/logger.h"

namespace testing_telemetry {

// Starts the logging facade for the life of the object and keeps every line.
class LogLines {
 public:
  LogLines() {
    logger::start();
    logger::setThreshold(logger::Level::Info);
    logger::setSink([this](logger::Level level, const char* text, const char*, std::int32_t) {
      lines.push_back({level, text});
    });
  }
  ~LogLines() { logger::stop(); }

  // Whether a line of that level ends with text (after the "<file>::" prefix).
  bool has(logger::Level level, const std::string& text) const {
    for (const auto& line : lines) {
      if (line.level == level && line.text.size() >= text.size() &&
          line.text.compare(line.text.size() - text.size(), text.size(), text) == 0)
        return true;
    }
    return false;
  }

  struct Line {
    logger::Level level;
    std::string text;
  };
  std::vector<Line> lines;
};

}  // namespace testing_telemetry
