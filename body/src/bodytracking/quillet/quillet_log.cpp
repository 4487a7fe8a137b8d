/*
 * Formats printf-style messages and writes each as one tagged line to standard error, after a
 * check against an atomic threshold that may change while other threads log.
 */
#include "quillet/quillet_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace quillet {

namespace {

std::atomic<int32_t> minimumLevel{4};

// The base name after the last separator, cut at its first "." and at 127 characters.
std::string tagOf(const char* path) {
  const char* base = path;
  for (const char* p = path; *p; ++p) {
    if (*p == '/' || *p == '\\') base = p + 1;
  }
  size_t length = std::strcspn(base, ".");
  if (length > 127) length = 127;
  return std::string(base, length);
}

}  // namespace

void setMinimumLogLevel(int32_t level) { minimumLevel = level; }

void logMessage(int32_t level, const char* sourcePath, const char* format, ...) {
  // Checked first so that a dropped message costs no formatting.
  if (level < minimumLevel.load()) return;
  char text[4096];
  va_list arguments;
  va_start(arguments, format);
  // Longer text is cut at 4095 characters plus the terminator.
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);
  std::fprintf(stderr, "[%s] %s\n", tagOf(sourcePath).c_str(), text);
}

}  // namespace quillet
