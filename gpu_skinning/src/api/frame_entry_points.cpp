// Start-up, shut-down and the skinner entry points, which never find a skinner.
#include "api/library_state.h"
#include "kyx_gpu_skinning.h"

using namespace KYX::GpuSkinning;

extern "C" {

kyxGpuSkinningResult kyxGpuSkinning_Initialize(void) {
  try {
    // Taking the mutex or building the registry can throw, and no exception may cross into a C
    // caller.
    libraryState().initialize();
  } catch (...) {
    return kyxGpuSkinningResult_EncodeFailed;
  }
  return kyxGpuSkinningResult_Success;
}

kyxGpuSkinningResult kyxGpuSkinning_Shutdown(void) {
  // A quick answer without the mutex. LibraryState::shutdown tests again under it, so of two
  // shutdowns at once only one succeeds.
  if (const auto bit = libraryState().initialisedBit()) return bit;
  try {
    return libraryState().shutdown();
  } catch (...) {
    return kyxGpuSkinningResult_EncodeFailed;
  }
}

kyxGpuSkinningResult kyxGpuSkinning_SkinnerCreate(uint32_t firstCount, uint32_t secondCount, void*,
                                                  uint32_t* outHandle) {
  // The result starts with the unavailable bit, so it is never Success. The other checks only add
  // bits, and outHandle is never written.
  kyxGpuSkinningResult result = kyxGpuSkinningResult_SkinnerUnavailable | libraryState().initialisedBit();
  if (!outHandle) result |= kyxGpuSkinningResult_NullPointer;
  if (firstCount == 0 || secondCount == 0) result |= kyxGpuSkinningResult_InvalidArgument;
  return result;
}

kyxGpuSkinningResult kyxGpuSkinning_SkinnerDestroy(uint32_t handle) {
  kyxGpuSkinningResult result = kyxGpuSkinningResult_SkinnerUnavailable | libraryState().initialisedBit();
  if (handle == 0) result |= kyxGpuSkinningResult_InvalidHandle;
  return result;
}

// Nothing is updated or destroyed: both calls owe the same answer for a handle.
kyxGpuSkinningResult kyxGpuSkinning_SkinnerUpdate(uint32_t handle) { return kyxGpuSkinning_SkinnerDestroy(handle); }

}  // extern "C"
