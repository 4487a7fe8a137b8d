// What the audio library calls back: the progress of a scene impulse-response
// computation, which cancels it once the driver's flag (the user data) is set.
#include <atomic>
#include <cstdint>

extern "C" {

std::int32_t audio_scene_ir_progress(void* cancel, const char*, float) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 0 : 1;
}

}  // extern "C"
