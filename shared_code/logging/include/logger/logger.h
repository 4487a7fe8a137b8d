#pragma once

#include <cstdint>
#include <functional>

// The logging facade. Every deliverable that links it has its own state: user count,
// threshold and sink. A message of level L is reported only when L >= threshold.
namespace logger {

enum class Level : std::int32_t {
  Unknown = 0,
  Default = 1,
  Verbose = 2,
  Debug = 3,
  Info = 4,
  Warn = 5,
  Error = 6,
  Critical = 7,  // a second, higher error level, printed as "error" too
  Fatal = 8,
};

// Receives (level, finished text, source file path as the caller passed it, line).
using Sink = std::function<void(Level, const char* text, const char* file, std::int32_t line)>;

bool isLevelEnabled(Level level);

// Formats "<file stem>::<message>" into a 1536-byte buffer (longer text is cut) and
// hands it to the installed sink, or to the console when none is installed or the
// facade is not started; before start, levels below Error are raised to Error.
void report(Level level, const char* file, std::int32_t line, const char* format, ...)
    __attribute__((format(printf, 4, 5)));

// Counts a user in; the first one empties the sink and sets the threshold to Info
// unless one was set. Answers whether this call started the facade.
bool start();
// Counts a user out; the last one empties the sink and resets the threshold to 0.
// Answers whether this call stopped the facade.
bool stop();
bool isStarted();

// Replaces the installed sink while started; otherwise drops the given one and answers false.
bool setSink(Sink sink);
// Stores 0 for 0, otherwise at least Info.
void setThreshold(Level level);
bool setThresholdIfStarted(Level level);
Level threshold();

// Writes the text to the debugger output and "<level name>::<text>" to standard output,
// yellow for warnings and red for errors when standard output is a terminal. Each further
// line of a text with line breaks is written after "<level name>::<source>::", the
// source being what precedes the first "::" of the text.
void consoleSink(Level level, const char* text);

// Breaks into an attached debugger, then terminates the process.
[[noreturn]] void breakOnFatal();

}  // namespace logger

// Call sites: nothing is formatted, and no argument is evaluated, below the threshold.
#define KYX_LOG(level, ...)                                              \
  do {                                                                   \
    if (::logger::isLevelEnabled(level))                                 \
      ::logger::report((level), __FILE__, __LINE__, __VA_ARGS__);        \
  } while (0)

#define KYX_FATAL(...)                                                   \
  do {                                                                   \
    KYX_LOG(::logger::Level::Fatal, __VA_ARGS__);                        \
    ::logger::breakOnFatal();                                            \
  } while (0)
