#include "flat_api/direct_response.h"

#include <algorithm>

namespace KyxHQ {

std::int32_t readDirectResponse(kyxAudioSource2_* source, kyxAudioListener_* listener, float* bandGains,
                                std::int32_t bandCount, float* sphericalHarmonics, std::int32_t shCount,
                                float* pathLength) {
  if (!source || !listener || !bandGains || !sphericalHarmonics || !pathLength) return 2001;
  std::fill(bandGains, bandGains + bandCount, 1e-5f);
  std::fill(sphericalHarmonics, sphericalHarmonics + std::int64_t(bandCount) * shCount, 0.0f);
  *pathLength = 0;
  return 0;
}

}  // namespace KyxHQ
