// The HRTF data sets of a flat context and the manager's interpolation settings.
#include <cstdio>
#include <memory>
#include <vector>

#include "direct_renderer/legacy_hrtf_format.h"
#include "flat_api/flat_context.h"
#include "flat_api/flat_log.h"
#include "flat_api/lock.h"

using namespace KyxHQ;

namespace {

// Parses a legacy data set out of a copy of the bytes and registers it.
int32_t registerLegacy(kyxAudioFlatContext* c, const void* data, int64_t size, int32_t* index) {
  // Parsing happens before the lock is taken, so the context is blocked only for the registration
  // itself. The set is local and is gone when this function returns.
  HRTFDataSet set;
  // Whatever the loader's error, the caller sees the one general failure code, and the index is
  // left unwritten.
  if (kyxa::hrtf::loadLegacyDataSet(data, size, set) != 0) return kFlatFailed;
  kyxa::FlatLockGuard guard(c->lock);
  return c->renderer->hrtfManager.registerSet(&set, index);
}

}  // namespace

extern "C" {

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_LoadHRTFDataSet(kyxAudioFlatContext* context, const char* path,
                                                        int32_t* index) {
  if (!context || !path || !index) return kFlatInvalid;
  // The file closes on every return path. The deleter is not called for a null pointer, so a
  // failed open needs no special care.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), std::fclose);
  if (!file) return kFlatFailed;
  std::vector<unsigned char> bytes;
  // The file is read piece by piece until nothing more comes, without asking for its size: 100000
  // bytes arrive as 65536 and then 34464.
  unsigned char chunk[65536];
  std::size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  // A read of 0 bytes ends the loop both at the end of the file and on an error, so the error flag
  // has to be asked separately. Otherwise a partly read file would go to the parser.
  if (std::ferror(file.get()) || bytes.empty()) return kFlatFailed;
  return registerLegacy(context, bytes.data(), int64_t(bytes.size()), index);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_LoadHRTFDataSetMemory(kyxAudioFlatContext* context, const void* data,
                                                              int64_t byteCount, int32_t* index) {
  if (!context || !data || !index) return kFlatInvalid;
  return registerLegacy(context, data, byteCount, index);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFDataSetIndex(kyxAudioFlatContext* context, int32_t index) {
  if (!context) return kFlatInvalid;
  kyxa::FlatLockGuard guard(context->lock);
  // Which indices are valid is for the manager to decide, and its result is returned as it is.
  return context->renderer->hrtfManager.selectSet(index);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHRTFDataSetIRCount(kyxAudioFlatContext* context, int32_t index,
                                                              int32_t* count) {
  if (!context || !count) return kFlatInvalid;
  kyxa::FlatLockGuard guard(context->lock);
  return context->renderer->hrtfManager.directionCount(index, count);
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFInterpolationMode(kyxAudioFlatContext* context, int32_t mode,
                                                                  int32_t scheme) {
  constexpr const char* kName = "kyxAudio_SetHRTFInterpolationMode";
  if (!context) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  kyxa::FlatLockGuard guard(context->lock);
  // Both values change under one hold of the lock, so code that holds the same lock never sees the
  // new mode with the old scheme.
  context->renderer->hrtfManager.interpolationType = mode;
  context->renderer->hrtfManager.weightScheme = scheme;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_GetHRTFInterpolationMode(kyxAudioFlatContext* context, int32_t* mode,
                                                                  int32_t* scheme) {
  constexpr const char* kName = "kyxAudio_GetHRTFInterpolationMode";
  if (!context) return invalidParameter(kName);
  if (!context->initialised) return notInitialised(kName);
  // Either pointer may be null when the caller wants just the other value.
  if (mode) *mode = context->renderer->hrtfManager.interpolationType;
  if (scheme) *scheme = context->renderer->hrtfManager.weightScheme;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFModeSphericalHarmonicsEnabled(int32_t enabled) {
  // Takes no context: the setting is not tied to one. Any value other than 0 turns it on, so -1
  // counts as enabled.
  hrtfSphericalMode = enabled != 0;
  return 0;
}

QUENBY_XR_AUDIO_EXPORT int32_t kyxAudio_SetHRTFSphericalHarmonicsOrder(int32_t order) {
  // Shared in the same way as the mode above.
  hrtfSphericalOrder = order;
  return 0;
}

}  // extern "C"
