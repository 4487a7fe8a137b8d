#pragma once

#include <cstdint>

namespace kyxa {

struct EngineSettings;

// The tracer's data that depends on the sample rate and the band count.
struct RateDependentData {
  std::uint64_t bandCount = 0;
  float sampleRate = 0.0f;

  // Builds the data for the settings' bands and rate; false when memory is short.
  bool rebuild(const EngineSettings& settings);
  void release();
};

}  // namespace kyxa
