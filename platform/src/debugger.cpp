#include "platform/debugger.h"

#include <csignal>
#include <fstream>
#include <string>

namespace platform {

bool isDebuggerAttached() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
  }
  return false;
}

bool breakIfDebuggerAttached() {
  if (!isDebuggerAttached()) return false;
  std::raise(SIGTRAP);
  return true;
}

}  // namespace platform
