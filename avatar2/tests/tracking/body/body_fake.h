#pragma once

#include "fake_body_control.h"
#include "platform/dynamic_library.h"
#include "avatar2_body_fakes.h"

// The fake body library, loaded by path once for the rest of the process, so that the
// runtime's load of "libkyxbody.so" by name finds it.
inline platform::DynamicLibrary& fakeBodyLibrary() {
  // Never closed: the runtime keeps its own handle to it until the process ends.
  static auto* fake = new platform::DynamicLibrary(platform::DynamicLibrary::open(testkit::builtPath(FAKE_BODY_PATH)).value());
  return *fake;
}

// Loads the fake when needed and resets what it scripts.
inline FakeBodyControl& loadFakeBody() {
  fakeBodyLibrary().function<void (*)()>("fakeBody_reset").value()();
  return *fakeBodyLibrary().function<FakeBodyControl* (*)()>("fakeBody_control").value()();
}

inline void openFakeGate() { fakeBodyLibrary().function<void (*)()>("fakeBody_openGate").value()(); }
inline void waitAtFakeGate() { fakeBodyLibrary().function<void (*)()>("fakeBody_waitAtGate").value()(); }
