#include <cstdio>
#include <mutex>
#include <string>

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

}  // namespace

void consoleSink(Level level, const char* text) {
  std::lock_guard lock(consoleMutex());
  std::string line = text ? text : "";
  line += '\n';
  platform::debugOutput(line);
  platform::writeConsole(stdout, std::string(levelName(level)) + "::" + line, levelColour(level));
}

}  // namespace logger
