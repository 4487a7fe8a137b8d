#pragma once

// Logging and failed-check facade of the body-tracking library: named channels,
// a process-wide registry of sinks with a fallback to the standard streams, and
// the failed-check path that prints a tagged message and aborts.

#include <fmt/format.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace xrlog {

// Printed name of a level: 0 and 1 "ERROR", 2 "WARNING", 3 "INFO", 4 "DEBUG",
// 5 "TRACE", anything else "???".
std::string_view levelName(int32_t level);

bool logMessage(int32_t level, const char* tag, uint64_t tagLength, const char* message, uint64_t messageLength);
bool dispatchLog(int32_t level, const char* tag, uint64_t tagLength, const char* message, uint64_t messageLength);

struct LogChannel {
  const char* name;
  uint64_t nameLength;
  // Low four bits: the highest level the channel still emits.
  int32_t levelWord;
  LogChannel* link = nullptr;

  bool enabled(int32_t level) const { return (levelWord & 0xF) >= level; }

  template <typename... Args>
  void log(int32_t level, fmt::format_string<Args...> format, Args&&... args) const {
    fmt::basic_memory_buffer<char, 120> buffer;
    fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
    logMessage(level, name, nameLength, buffer.data(), buffer.size());
  }
};

// Every channel starts with this word: levels 0 to 3 are emitted.
inline constexpr int32_t kDefaultLevelWord = -13;

bool registerLogChannel(LogChannel& channel);
// Head of the channel list: the most recently registered channel.
LogChannel* registeredChannels();

using SinkCallback = int32_t (*)(int32_t level, const char* tag, uint64_t tagLength, const char* message,
                                 uint64_t messageLength, void* userData);
using FatalHandler = void (*)(const char* message, uint64_t messageLength, void* userData);

struct LogSink {
  std::atomic<LogSink*> next{nullptr};
  SinkCallback callback = nullptr;
  void* userData = nullptr;
  std::string name;
};

class LogRegistry {
 public:
  static LogRegistry& instance();

  LogSink* sinks() const { return sinks_.load(); }
  FatalHandler fatalHandler() const { return fatalHandler_; }
  void* fatalUserData() const { return fatalUserData_; }

  // The library itself installs neither; hosts of the C++ core (and tests) may.
  void addSink(std::string name, SinkCallback callback, void* userData);
  void setFatalHandler(FatalHandler handler, void* userData);

 private:
  LogRegistry() = default;
  std::mutex mutex_;
  std::atomic<LogSink*> sinks_{nullptr};
  FatalHandler fatalHandler_ = nullptr;
  void* fatalUserData_ = nullptr;
};

void logFatal(const char* message, uint64_t messageLength);
[[noreturn]] void logFatalAndAbort(const fmt::memory_buffer& buffer);
void formatCheckPrefix(bool isCheck, fmt::memory_buffer& buffer, std::string_view text);

// The 18-character tag: "[", 15 characters of revision, "] ".
std::string_view buildRevisionTag();
// The tag a given revision text makes (buildRevisionTag uses the build's revision).
std::string makeRevisionTag(std::string_view revision);

template <typename... Args>
[[noreturn]] void checkFailed(bool isCheck, std::string_view text, fmt::format_string<Args...> format,
                              Args&&... args) {
  fmt::memory_buffer buffer;
  formatCheckPrefix(isCheck, buffer, text);
  fmt::format_to(std::back_inserter(buffer), format, std::forward<Args>(args)...);
  logFatalAndAbort(buffer);
}

// The two-operand form: the message followed by both names and values.
[[noreturn]] void checkFailedOperands(std::string_view text, std::string_view message, const char* firstName,
                                      double firstValue, const char* secondName, double secondValue);

}  // namespace xrlog

// Logs on a channel; the arguments are formatted only when the level passes.
#define XRLOG_LOG(channel, level, ...)                                \
  do {                                                               \
    if ((channel).enabled(level)) (channel).log((level), __VA_ARGS__); \
  } while (0)

// Stops the process with "Check '<text>' failed: <message>" unless the condition holds.
#define XRLOG_CHECK_AS(condition, text, ...)                             \
  do {                                                                  \
    if (!(condition)) ::xrlog::checkFailed(true, (text), __VA_ARGS__); \
  } while (0)
#define XRLOG_CHECK(condition, ...) XRLOG_CHECK_AS(condition, #condition, __VA_ARGS__)
