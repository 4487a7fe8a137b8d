#pragma once

#include <chrono>
#include <span>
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

// The address of a function of the host's callbacks module (loaded before the library,
// and unloaded by the endings that take the callbacks away); StepFailed when missing.
void* hostCallbackAddress(const char* name);

// A host callback to hand the library: every function a library may call back lives in
// the callbacks module, never in the host itself.
template <class Function>
Function hostCallback(const char* name) {
  return reinterpret_cast<Function>(hostCallbackAddress(name));
}

// One state a host leaves the library in, after start-up.
struct LibraryState {
  // CTest-safe: lower_snake_case, e.g. "entities_loading_http".
  const char* name;
  // True when, once enter() has returned, the library has no work in flight: nothing of
  // it calls the host again unless the host calls it. Only quiescent states run the
  // "callbacks_gone" ending.
  bool quiescent;
  // Puts the started library in this state. For a racing state it starts the work (a
  // load, an update, a decode) and returns while the work runs; the host then waits the
  // scenario's delay before its ending.
  void (*enter)(const platform::DynamicLibrary& library);
  // Optional: what the host's main thread keeps doing (a frame's calls) while another
  // host thread exits the process in the "exit_thread" ending; without it the main
  // thread waits. Called again and again until the process ends.
  void (*busy)(const platform::DynamicLibrary& library) = nullptr;
};

// How a host drives one library. The steps keep what they made in statics of their own
// that are never destroyed, as a host does: nothing is released unless stop is called.
// prepare, when given, runs before the library (and the callbacks module) is loaded:
// what it makes outlives the library whichever way the process ends.
struct LibraryDriver {
  const char* name;  // "avatar2", "body", "audio", ...
  void (*prepare)();
  void (*start)(const platform::DynamicLibrary& library);
  std::span<const LibraryState> states;  // at least one
  void (*stop)(const platform::DynamicLibrary& library);  // the host's shut-down
};

// Keeps the library loaded to the end of the process, as a host that never unloads it.
void keepLoaded(platform::DynamicLibrary library);

// The driver of the library the tests call name, or null.
const LibraryDriver* findDriver(const std::string& name);

// Every driver, for the host's listing of its states.
std::span<const LibraryDriver* const> allDrivers();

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
