// The hand pieces' logging: levels below the process-wide minimum (4) are dropped; the
// rest go to standard error tagged with the source file's name.
#pragma once

#include <cstdint>

namespace quillet {

void logMessage(int32_t level, const char* sourcePath, const char* format, ...) __attribute__((format(printf, 3, 4)));
// The minimum level a message needs (4 unless changed).
void setMinimumLogLevel(int32_t level);

}  // namespace quillet
