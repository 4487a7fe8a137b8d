#include "xrlog/log.h"

#include "platform/console.h"
#include "platform/no_destructor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#ifndef KYXBODY_BUILD_REVISION
#define KYXBODY_BUILD_REVISION "kyxbody-devbld0"
#endif

namespace xrlog {
namespace {

constexpr std::string_view kDefaultRevision = "kyxbody-devbld0";
static_assert(kDefaultRevision.size() == 15);

LogChannel* channelHead = nullptr;

constexpr std::string_view kNoSinkWarning = "XRLOG WARNING: No log sinks configured, using default fallback!\n";

void warnNoSinksOnce() {
  static std::once_flag once;
  std::call_once(once, [] {
    platform::debugOutput(kNoSinkWarning);
    const char* debug = std::getenv("XRLOG_DEBUG");
    if (debug != nullptr && std::strcmp(debug, "1") == 0)
      std::fwrite(kNoSinkWarning.data(), 1, kNoSinkWarning.size(), stderr);
  });
}

}  // namespace

std::string_view levelName(int32_t level) {
  switch (level) {
    case 0:
    case 1:
      return "ERROR";
    case 2:
      return "WARNING";
    case 3:
      return "INFO";
    case 4:
      return "DEBUG";
    case 5:
      return "TRACE";
    default:
      return "???";
  }
}

bool logMessage(int32_t level, const char* tag, uint64_t tagLength, const char* message, uint64_t messageLength) {
  LogSink* sink = LogRegistry::instance().sinks();
  if (sink == nullptr) {
    warnNoSinksOnce();
    std::string_view name = levelName(level);
    std::fprintf(stdout, "[%.*s][%.*s]: %.*s\n", static_cast<int>(tagLength), tag, static_cast<int>(name.size()),
                 name.data(), static_cast<int>(messageLength), message);
    return false;
  }
  bool delivered = true;
  for (; sink != nullptr; sink = sink->next.load())
    delivered = sink->callback(level, tag, tagLength, message, messageLength, sink->userData) == 1 && delivered;
  return delivered;
}

bool dispatchLog(int32_t level, const char* tag, uint64_t tagLength, const char* message, uint64_t messageLength) {
  return logMessage(level, tag, tagLength, message, messageLength);
}

bool registerLogChannel(LogChannel& channel) {
  channel.link = channelHead;
  channelHead = &channel;
  return true;
}

LogChannel* registeredChannels() { return channelHead; }

// Trivially destructible, so nothing of it runs at exit: any thread may still log while
// the process ends, and the sinks stay to its end.
static_assert(std::is_trivially_destructible_v<LogRegistry>);

LogRegistry& LogRegistry::instance() {
  static LogRegistry registry;
  return registry;
}

void LogRegistry::addSink(std::string name, SinkCallback callback, void* userData) {
  std::lock_guard lock(mutex_);
  auto* sink = new LogSink;
  sink->callback = callback;
  sink->userData = userData;
  sink->name = std::move(name);
  // Appended at the end, so sinks are called in the order they were added.
  std::atomic<LogSink*>* slot = &sinks_;
  while (LogSink* next = slot->load()) slot = &next->next;
  slot->store(sink);
}

void LogRegistry::setFatalHandler(FatalHandler handler, void* userData) {
  std::lock_guard lock(mutex_);
  fatalHandler_ = handler;
  fatalUserData_ = userData;
}

void logFatal(const char* message, uint64_t messageLength) {
  LogRegistry& registry = LogRegistry::instance();
  if (FatalHandler handler = registry.fatalHandler()) {
    handler(message, messageLength, registry.fatalUserData());
    return;
  }
  std::fprintf(stderr, "[FATAL]: %.*s\n", static_cast<int>(messageLength), message);
}

void logFatalAndAbort(const fmt::memory_buffer& buffer) {
  logFatal(buffer.data(), buffer.size());
  std::fflush(stderr);
  std::abort();
}

std::string makeRevisionTag(std::string_view revision) {
  std::string tag(18, ' ');
  tag[0] = '[';
  size_t position = 1;
  if (revision.substr(0, 5) != kDefaultRevision.substr(0, 5)) {
    tag.replace(1, 5, "rev: ");
    position = 6;
  }
  for (char c : revision) {
    if (position >= 16) break;
    tag[position++] = c;
  }
  tag[16] = ']';
  tag[17] = ' ';
  return tag;
}

std::string_view buildRevisionTag() {
  static const platform::NoDestructor<std::string> tag(makeRevisionTag(KYXBODY_BUILD_REVISION));
  return *tag;
}

void formatCheckPrefix(bool isCheck, fmt::memory_buffer& buffer, std::string_view text) {
  std::string_view tag = buildRevisionTag();
  buffer.append(tag.data(), tag.data() + tag.size());
  if (isCheck)
    fmt::format_to(std::back_inserter(buffer), "Check '{}' failed: ", text);
  else
    fmt::format_to(std::back_inserter(buffer), "{}: ", text);
}

void checkFailedOperands(std::string_view text, std::string_view message, const char* firstName, double firstValue,
                         const char* secondName, double secondValue) {
  fmt::memory_buffer buffer;
  formatCheckPrefix(true, buffer, text);
  buffer.append(message.data(), message.data() + message.size());
  fmt::format_to(std::back_inserter(buffer), "\n  {}: {}\n  {}: {}", firstName, firstValue, secondName, secondValue);
  logFatalAndAbort(buffer);
}

}  // namespace xrlog
