#pragma once

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/dynamic_library.h"

namespace lifecycle {

// A step the library refused, or an export it lacks: the scenario ends with a failure.
struct StepFailed : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Throws StepFailed with what when ok is false.
void require(bool ok, const std::string& what);

// The export as a typed function pointer; StepFailed when the library lacks it.
template <class Function>
Function exportOf(const platform::DynamicLibrary& library, const char* name) {
  auto found = library.function<Function>(name);
  require(found.has_value(), std::string("missing export ") + name);
  return *found;
}

// How a host drives one library: start it, do one piece of its main job, shut it down.
// A step throws StepFailed when the library answers otherwise than a host expects. The
// steps keep what they made in statics of their own, as a host does: nothing is
// released unless stop is called. prepare, when given, runs before the library is
// loaded: what it makes outlives the library whichever way the process ends.
struct LibraryDriver {
  const char* name;
  void (*prepare)();
  void (*start)(const platform::DynamicLibrary& library);
  void (*work)(const platform::DynamicLibrary& library);
  void (*stop)(const platform::DynamicLibrary& library);
};

// Keeps the library loaded to the end of the process, as a host that never unloads it.
void keepLoaded(platform::DynamicLibrary library);

// The driver of the library the tests call name, or null.
const LibraryDriver* findDriver(const std::string& name);

// Calls done every millisecond until it answers true (then true) or the time is up.
template <class Done>
bool pollUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace lifecycle
