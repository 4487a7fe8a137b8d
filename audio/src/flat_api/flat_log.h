#pragma once

#include <string_view>

namespace kyxa {

// Writes "name: message\n" (the message cut to 1023 characters) in four writes to
// the log sink: standard error unless a test installs its own.
void logFlatError(const char* name, const char* format, ...) __attribute__((format(printf, 2, 3)));

using FlatLogSink = void (*)(std::string_view text);
void setFlatLogSink(FlatLogSink sink);  // null restores standard error

}  // namespace kyxa
