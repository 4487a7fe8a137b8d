/*
 * Holds the band count and sample rate taken from the settings, resetting both first when the band
 * count changes.
 */
#include "geometric/rate_dependent_data.h"

#include "geometric/context_settings.h"

namespace kyxa {

bool RateDependentData::rebuild(const EngineSettings& settings) {
  if (bandCount != settings.bands.size()) release();
  bandCount = settings.bands.size();
  sampleRate = settings.sampleRate;
  return true;
}

void RateDependentData::release() {
  bandCount = 0;
  sampleRate = 0.0f;
}

}  // namespace kyxa
