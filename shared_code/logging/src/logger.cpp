/*
 * Holds the facade's shared state and turns each report into one text for the installed sink or
 * the console. The first start and the last stop both empty the sink, so a sink has to be
 * installed after start. The threshold is checked in isLevelEnabled alone: report delivers
 * whatever it is given, which is why the macros ask first.
 */
#include "logger/logger.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "platform/no_destructor.h"
#include "source_stem.h"

namespace logger {
namespace {

constexpr std::size_t kMessageCapacity = 1536;

// Changed only while the owning library starts or stops, on its main thread. The
// threshold is read everywhere, so it is atomic (relaxed: it costs a plain load). The
// sink is never destroyed: a thread of the library may log while the process ends.
constinit std::uint32_t userCount = 0;
constinit std::atomic<std::int32_t> currentThreshold{0};
platform::NoDestructor<Sink> installedSink;

// Zero stays 0 and lets every named level through. Anything else below 4 is raised, negative
// values too: 2 and -3 both give 4, while 9 stays 9.
std::int32_t clampedThreshold(Level level) {
  auto value = static_cast<std::int32_t>(level);
  if (value == 0) return 0;
  return value < 4 ? 4 : value;
}

}  // namespace

bool isLevelEnabled(Level level) {
  return static_cast<std::int32_t>(level) >= currentThreshold.load(std::memory_order_relaxed);
}

void report(Level level, const char* file, std::int32_t line, const char* format, ...) {
  char buffer[kMessageCapacity];
  const auto stem = sourceStem(file ? file : "");
  const int prefix = std::snprintf(buffer, sizeof buffer, "%.*s::", static_cast<int>(stem.size()),
                                   stem.data());
  // snprintf returns the length it needed, not what it wrote. A stem that fills the buffer
  // therefore skips the message; without this test the remaining size would wrap round to a huge
  // number.
  if (prefix >= 0 && static_cast<std::size_t>(prefix) < sizeof buffer) {
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer + prefix, sizeof buffer - prefix, format, arguments);
    va_end(arguments);
  }

  if (userCount == 0 && level < Level::Error) level = Level::Error;
  if (userCount != 0 && *installedSink)
    (*installedSink)(level, buffer, file ? file : "", line);
  else
    consoleSink(level, buffer);
}

bool start() {
  if (userCount != 0) {
    ++userCount;
    return false;
  }
  *installedSink = nullptr;
  userCount = 1;
  if (currentThreshold.load(std::memory_order_relaxed) == 0)
    currentThreshold.store(4, std::memory_order_relaxed);
  return true;
}

bool stop() {
  if (userCount == 0) return false;
  if (userCount > 1) {
    --userCount;
    return false;
  }
  *installedSink = nullptr;
  userCount = 0;
  currentThreshold.store(0, std::memory_order_relaxed);
  return true;
}

bool isStarted() { return userCount != 0; }

bool setSink(Sink sink) {
  if (userCount == 0) return false;
  *installedSink = std::move(sink);
  return true;
}

void setThreshold(Level level) {
  currentThreshold.store(clampedThreshold(level), std::memory_order_relaxed);
}

bool setThresholdIfStarted(Level level) {
  if (userCount == 0) return false;
  setThreshold(level);
  return true;
}

Level threshold() { return static_cast<Level>(currentThreshold.load(std::memory_order_relaxed)); }

}  // namespace logger
