#pragma once

#include <cstdio>
#include <string_view>

namespace platform {

enum class ConsoleColour { Default, Yellow, Red };

// Text for a debugger to show: to standard error while a debugger is attached, else
// nowhere, as no one would see it.
void debugOutput(std::string_view text);

bool isTerminal(std::FILE* stream);

// Writes text to stream, coloured with ANSI sequences only when the stream is a terminal.
void writeConsole(std::FILE* stream, std::string_view text, ConsoleColour colour);

}  // namespace platform
