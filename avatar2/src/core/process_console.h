#pragma once

#include <sys/types.h>

#include <string_view>

namespace avatar {

// Writes text to the terminal that process's standard output is connected to.
// Answers false, writing nothing, when that output is not a terminal or cannot be reached.
bool writeToProcessConsole(pid_t process, std::string_view text);

}  // namespace avatar
