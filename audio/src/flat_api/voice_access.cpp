/*
 * Holds the two steps shared by the per-voice calls: refusing a bad context or index, and moving a
 * voice's internal source. The check has to come first, because placeInternalSource indexes the
 * source array without a test of its own.
 */
#include "flat_api/voice_access.h"

#include "QuenbyXRAudioObjects.h"
#include "flat_api/flat_log.h"

namespace KyxHQ {

std::int32_t checkVoice(kyxAudioFlatContext* context, std::int32_t sound, const char* name, bool quietIndex) {
  if (!context) return invalidParameter(name);
  // The null test must precede this read, and the count below is read only once the context is
  // initialised.
  if (!context->initialised) return notInitialised(name);
  if (sound < 0 || sound >= context->voiceCount) {
    if (!quietIndex) kyxa::logFlatError(name, "Sound index out of range");
    return kFlatInvalid;
  }
  return 0;
}

std::int32_t placeInternalSource(kyxAudioFlatContext* context, std::int32_t sound, const float transform[16]) {
  kyxAudioSource2_* source = context->internalSources[std::size_t(sound)];
  // The result of switching on is dropped; the caller gets the answer of the transform call.
  kyxa::kyxAudio_SourceSetFlag(source, 1, 1);
  return kyxa::kyxAudio_SourceSetTransform(source, transform);
}

}  // namespace KyxHQ
