#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

enum class ConsoleColour { Default, Yellow, Red };

// Text for a debugger to show; here it goes to standard error.
void debugOutput(std::string_view text);

bool isTerminal(std::FILE* stream);

// Writes text to stream, coloured with ANSI sequences only when the stream is a terminal.
void writeConsole(std::FILE* stream, std::string_view text, ConsoleColour colour);

}  // namespace platform
