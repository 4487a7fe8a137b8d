// A stand-in for the body-recording library: counts its calls and keeps the last
// staged record sizes.
#include <cstdint>

#include "fake_recording_control.h"

#define FAKE_API extern "C" __attribute__((visibility("default")))

namespace {
FakeRecordingControl control;
}

FAKE_API FakeRecordingControl* fakeRecording_control(void) { return &control; }

FAKE_API int32_t kyxBodyRecording_Initialize(const void* settings) {
  ++control.initializeCalls;
  control.lastSettings = settings;
  return control.initializeResult;
}
FAKE_API void kyxBodyRecording_Shutdown(void) { ++control.shutdownCalls; }
FAKE_API bool kyxBodyRecording_StartRecording(const char*) { return control.recording = true; }
FAKE_API bool kyxBodyRecording_StopRecording(void) {
  control.recording = false;
  return true;
}
FAKE_API bool kyxBodyRecording_IsRecording(void) { return control.recording; }
FAKE_API bool kyxBodyRecording_StageControllerInput(const void* record, uint64_t size) {
  control.stagedSize = size;
  return record != nullptr;
}
FAKE_API bool kyxBodyRecording_StageHandInput(const void* record, uint64_t size) {
  control.stagedSize = size;
  return record != nullptr;
}
FAKE_API bool kyxBodyRecording_StageBodyPose(const void* record, uint64_t size) {
  control.stagedSize = size;
  return record != nullptr;
}
#ifndef FAKE_RECORDING_WITHOUT_EMIT
FAKE_API bool kyxBodyRecording_EmitRecord(void) {
  ++control.emitCalls;
  return true;
}
#endif
