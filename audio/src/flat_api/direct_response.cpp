/*
 * Describes the caller's buffers to the geometric engine, has it fill them, and hands out the path
 * length only on success, so on failure the caller's value stays as it was.
 */
#include "flat_api/direct_response.h"

#include "QuenbyXRAudioObjects.h"

namespace KyxHQ {

std::int32_t readDirectResponse(kyxAudioSource2_* source, kyxAudioListener_* listener, float* bandGains,
                                std::int32_t bandCount, float* sphericalHarmonics, std::int32_t shCount,
                                float* pathLength) {
  if (!pathLength || bandCount < 0 || shCount < 0) return 2001;
  // Capacities are multiplied in 64 bits to avoid overflow; 8 bands and 4 coefficients make 32
  // values.
  kyxAudioSourceDirectIR response{bandGains, std::uint64_t(bandCount), sphericalHarmonics,
                                  std::uint64_t(bandCount) * std::uint64_t(shCount), 0.0f, 0.0f, 0};
  const std::int32_t result = kyxa::kyxAudio_SourceGetDirectIR(source, listener, &response);
  if (result == 0) *pathLength = response.pathLength;
  return result;
}

}  // namespace KyxHQ
