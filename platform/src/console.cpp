#include "platform/console.h"

#include <unistd.h>

#include "platform/debugger.h"

namespace platform {
namespace {

std::string_view ansiColour(ConsoleColour colour) {
  switch (colour) {
    case ConsoleColour::Yellow: return "\x1b[33m";
    case ConsoleColour::Red: return "\x1b[31m";
    case ConsoleColour::Default: break;
  }
  return {};
}

constexpr std::string_view kAnsiReset = "\x1b[0m";

void put(std::FILE* stream, std::string_view text) {
  if (!text.empty()) std::fwrite(text.data(), 1, text.size(), stream);
}

}  // namespace

void debugOutput(std::string_view text) {
  if (!isDebuggerAttached()) return;
  put(stderr, text);
  std::fflush(stderr);
}

bool isTerminal(std::FILE* stream) { return stream && isatty(fileno(stream)) == 1; }

void writeConsole(std::FILE* stream, std::string_view text, ConsoleColour colour) {
  std::string_view start = isTerminal(stream) ? ansiColour(colour) : std::string_view{};
  put(stream, start);
  put(stream, text);
  if (!start.empty()) put(stream, kAnsiReset);
  std::fflush(stream);
}

}  // namespace platform
