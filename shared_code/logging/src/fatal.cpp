/*
 * Ends the process with abort, raising SIGTRAP first when Linux's /proc/self/status shows a
 * tracer, since an untraced process would die of that signal.
 */
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>

#include "logger/logger.h"

namespace logger {
namespace {

bool debuggerAttached() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
  return false;
}

}  // namespace

void breakOnFatal() {
  if (debuggerAttached()) std::raise(SIGTRAP);
  std::abort();
}

}  // namespace logger
