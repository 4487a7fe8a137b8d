#pragma once

#include "fake_body_control.h"
#include "platform/dynamic_library.h"

// The fake body library, loaded by path once for the rest of the process, so that the
// runtime's load of "libkyxbody.so" by name finds it. Scripted state is reset on each call.
inline FakeBodyControl& loadFakeBody() {
  static platform::DynamicLibrary fake = platform::DynamicLibrary::open(FAKE_BODY_PATH).value();
  fake.function<void (*)()>("fakeBody_reset").value()();
  return *fake.function<FakeBodyControl* (*)()>("fakeBody_control").value()();
}
