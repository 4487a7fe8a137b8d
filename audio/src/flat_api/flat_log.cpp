/*
 * Formats an error into a stack buffer and hands it in pieces to a replaceable sink, held in one
 * atomic pointer so that it can be swapped while other threads log.
 */
#include "flat_api/flat_log.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>

namespace kyxa {

namespace {

void writeStandardError(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stderr); }

std::atomic<FlatLogSink> installedSink{nullptr};

}  // namespace

void logFlatError(const char* name, const char* format, ...) {
  char message[1024];
  std::va_list arguments;
  va_start(arguments, format);
  int length = std::vsnprintf(message, sizeof message, format, arguments);
  va_end(arguments);
  // A negative length reports a formatting error; emptying the buffer leaves a line with just the
  // name.
  if (length < 0) message[0] = '\0';
  FlatLogSink sink = installedSink.load(std::memory_order_acquire);
  if (!sink) sink = writeStandardError;
  sink(name ? name : "");
  sink(": ");
  sink(message);
  sink("\n");
}

void setFlatLogSink(FlatLogSink sink) { installedSink.store(sink, std::memory_order_release); }

}  // namespace kyxa
