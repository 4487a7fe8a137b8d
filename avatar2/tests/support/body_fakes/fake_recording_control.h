#pragma once

#include <cstdint>

// What a test scripts and reads of the fake body-recording library.
struct FakeRecordingControl {
  int initializeCalls = 0;
  int shutdownCalls = 0;
  int emitCalls = 0;
  std::int32_t initializeResult = 7;
  const void* lastSettings = nullptr;
  bool recording = false;
  std::uint64_t stagedSize = 0;
};

extern "C" FakeRecordingControl* fakeRecording_control(void);
