/*
 * Formats log lines and routes them to a host callback or to standard output. LogMessage drops
 * lines below the threshold, then queues the text when a callback is registered and prints it at
 * once otherwise. The callback itself runs only inside FlushLogMessages, on the thread that calls
 * it. The callback pointer and the threshold are atomics; the queue has its own mutex.
 */
#include "core/log_message.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/no_destructor.h"

namespace kyxavatar {
namespace {

constexpr std::size_t kLineBuffer = 512;
// 509 characters of stem plus "::" take 511 of the 512 bytes, which leaves vsnprintf room for its
// terminator.
constexpr std::size_t kMaxStem = 509;

std::atomic<LoggingCallback> loggingCallback{nullptr};
std::atomic<std::int32_t> loggingThreshold{kInitialLogThreshold};

struct LogQueue {
  std::mutex mutex;
  std::deque<std::string> lines;
};

LogQueue& logQueue() {
  static platform::NoDestructor<LogQueue> queue;
  return *queue;
}

}  // namespace

std::string_view SourceStem(std::string_view path) {
  const std::size_t separator = path.find_last_of("/\\");
  if (separator != std::string_view::npos) path.remove_prefix(separator + 1);
  // "src/avatar.cpp" gives "avatar"; without a dot, find returns npos and the whole name stays.
  path = path.substr(0, path.find('.'));
  return path.substr(0, kMaxStem);
}

void LogMessage(std::int32_t level, const char* sourcePath, const char* format, ...) {
  if (level < loggingThreshold.load(std::memory_order_relaxed)) return;
  char line[kLineBuffer];
  const std::string_view stem = SourceStem(sourcePath);
  std::size_t length = stem.copy(line, stem.size());
  line[length++] = ':';
  line[length++] = ':';
  va_list arguments;
  va_start(arguments, format);
  const int written = std::vsnprintf(line + length, kLineBuffer - length, format, arguments);
  va_end(arguments);
  if (written < 0) return;
  if (loggingCallback.load(std::memory_order_acquire) != nullptr) {
    LogQueue& queue = logQueue();
    std::string text(line);
    std::lock_guard lock(queue.mutex);
    queue.lines.push_back(std::move(text));
    return;
  }
  // One call, so that another thread's line never lands between this one and its newline.
  std::fprintf(stdout, "%s\n", line);
  std::fflush(stdout);
}

void SetLoggingCallback(LoggingCallback callback) { loggingCallback.store(callback, std::memory_order_release); }
LoggingCallback GetLoggingCallback() { return loggingCallback.load(std::memory_order_acquire); }
void SetLoggingThreshold(std::int32_t threshold) { loggingThreshold.store(threshold, std::memory_order_relaxed); }
std::int32_t GetLoggingThreshold() { return loggingThreshold.load(std::memory_order_relaxed); }

void FlushLogMessages() {
  LogQueue& queue = logQueue();
  std::deque<std::string> lines;
  {
    std::lock_guard lock(queue.mutex);
    if (queue.lines.empty()) return;
    // Swapping the lines out lets the callback run without the lock held, so it may log itself;
    // such lines wait for the next flush.
    lines.swap(queue.lines);
  }
  for (const std::string& line : lines) {
    // Read again for each line: once the callback is cleared, the remaining lines are discarded.
    if (LoggingCallback callback = GetLoggingCallback()) callback(line.c_str());
  }
}

}  // namespace kyxavatar
