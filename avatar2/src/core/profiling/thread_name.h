#pragma once

#include <string>

namespace utils {

// Names the calling thread for debuggers and logs. The system keeps a shortened
// name; the full name stays readable through platform::currentThreadName. Answers
// true when the name was set.
bool setCurrentThreadName(const std::string& name);

}  // namespace utils
