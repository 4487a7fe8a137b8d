#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "logger/logger.h"
#include "platform/console.h"

namespace logger {
namespace {

const char* levelName(Level level) {
  switch (level) {
    case Level::Unknown: return "unknown";
    case Level::Default: return "default";
    case Level::Verbose: return "verbose";
    case Level::Debug: return "debug";
    case Level::Info: return "info";
    case Level::Warn: return "warn";
    case Level::Error:
    case Level::Critical: return "error";
    case Level::Fatal: return "fatal";
  }
  return "unknown";
}

platform::ConsoleColour levelColour(Level level) {
  if (level == Level::Warn) return platform::ConsoleColour::Yellow;
  if (level >= Level::Error && level <= Level::Fatal) return platform::ConsoleColour::Red;
  return platform::ConsoleColour::Default;
}

std::mutex& consoleMutex() {
  static std::mutex mutex;
  return mutex;
}

// "<level>::" before the message, whose first line starts with "<source>::", and
// "<level>::<source>::" before each further line, so that a message with embedded line
// breaks keeps its prefix on every line; a final line break adds no empty line.
std::string prefixedLines(Level level, std::string_view text) {
  const std::string levelPrefix = std::string(levelName(level)) + "::";
  const std::size_t source = text.substr(0, text.find('\n')).find("::");
  const std::string prefix =
      levelPrefix + std::string(source == std::string_view::npos ? std::string_view{} : text.substr(0, source + 2));
  std::string lines = levelPrefix;
  for (std::size_t start = 0;;) {
    const std::size_t end = text.find('\n', start);
    lines.append(text.substr(start, end - start)).append(1, '\n');
    if (end == std::string_view::npos || end + 1 == text.size()) break;
    start = end + 1;
    lines += prefix;
  }
  return lines;
}

}  // namespace

void consoleSink(Level level, const char* text) {
  std::lock_guard lock(consoleMutex());
  const std::string_view message = text ? text : "";
  platform::debugOutput(std::string(message) + '\n');
  platform::writeConsole(stdout, prefixedLines(level, message), levelColour(level));
}

}  // namespace logger
