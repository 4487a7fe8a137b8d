#include <string>

#include "tracking/body_shim/resident_state.h"
#include "kyxAvatar2/kyxAvatar2_BodyRecording.h"
#include "platform/dynamic_library.h"
#include "core/profiling/source_log.h"

// Forwards the optional body-recording library. Host main thread only, no lock.
namespace {

constexpr const char* kRecordingLibrary = "libkyxbody_recording";

#define KYX_RECORDING_FUNCTIONS(X)                                                               \
  X(Initialize) X(Shutdown) X(StartRecording) X(StopRecording) X(IsRecording) X(StageControllerInput) \
      X(StageHandInput) X(StageBodyPose) X(EmitRecord)

struct Table {
#define KYX_RECORDING_ENTRY(name) decltype(&::kyxBodyRecording_##name) name = nullptr;
  KYX_RECORDING_FUNCTIONS(KYX_RECORDING_ENTRY)
#undef KYX_RECORDING_ENTRY
};

struct Recording {
  platform::DynamicLibrary module;
  bool loaded = false;  // set by every Initialize, cleared by Shutdown; the forwarders read this
  Table table;
};

Recording& recording() { return body_shim::residentState<Recording>(); }

void shutDown(Recording& state) {
  if (state.table.Shutdown != nullptr) state.table.Shutdown();
  (void)state.module.close();
  state.loaded = false;
}

template <class Function>
void bind(const Recording& state, const char* name, Function& entry) {
  if (!state.module.isOpen()) return;
  auto address = state.module.function<Function>(name);
  if (address) {
    entry = *address;
    return;
  }
  KYX_LOG_AS(logger::Level::Info, "DynLib", "KYXPlugin method '%s' not found", name);
}

template <class Function, class... Args>
bool forward(Function Table::*entry, Args... args) {
  const Recording& state = recording();
  const Function function = state.table.*entry;
  return state.loaded && function != nullptr && function(args...);
}

}  // namespace

extern "C" KYXAVATAR2_API int32_t kyxBodyRecording_Initialize(const void* settings) {
  Recording& state = recording();
  if (state.loaded) shutDown(state);
  const std::string fileName = platform::libraryFileName(kRecordingLibrary);
  if (auto opened = platform::DynamicLibrary::open(fileName)) {
    state.module = std::move(*opened);
  } else {
    KYX_LOG_AS(logger::Level::Info, "DynLib", "KYXPlugin library '%s' not found", fileName.c_str());
  }
  state.table = Table{};
#define KYX_RECORDING_BIND(name) bind(state, "kyxBodyRecording_" #name, state.table.name);
  KYX_RECORDING_FUNCTIONS(KYX_RECORDING_BIND)
#undef KYX_RECORDING_BIND
  state.loaded = true;
  return state.table.Initialize != nullptr ? state.table.Initialize(settings) : 0;
}

extern "C" KYXAVATAR2_API void kyxBodyRecording_Shutdown(void) {
  Recording& state = recording();
  if (state.loaded) shutDown(state);
}

extern "C" KYXAVATAR2_API bool kyxBodyRecording_StartRecording(const char* fileName) {
  return forward(&Table::StartRecording, fileName);
}
extern "C" KYXAVATAR2_API bool kyxBodyRecording_StopRecording(void) { return forward(&Table::StopRecording); }
extern "C" KYXAVATAR2_API bool kyxBodyRecording_IsRecording(void) { return forward(&Table::IsRecording); }
extern "C" KYXAVATAR2_API bool kyxBodyRecording_StageControllerInput(const void* record, uint64_t size) {
  return forward(&Table::StageControllerInput, record, size);
}
extern "C" KYXAVATAR2_API bool kyxBodyRecording_StageHandInput(const void* record, uint64_t size) {
  return forward(&Table::StageHandInput, record, size);
}
extern "C" KYXAVATAR2_API bool kyxBodyRecording_StageBodyPose(const void* record, uint64_t size) {
  return forward(&Table::StageBodyPose, record, size);
}
extern "C" KYXAVATAR2_API bool kyxBodyRecording_EmitRecord(void) { return forward(&Table::EmitRecord); }
