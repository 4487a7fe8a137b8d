#pragma once

#include <cstdint>

struct kyxAudioSource2_;
struct kyxAudioListener_;

namespace KyxHQ {

// The direct-path response between an internal source and the listener, read from
// the geometric engine: bandCount band gains, bandCount x shCount spherical-harmonic
// values (bandCount per coefficient) and the shortest path length; the engine's
// result code.
std::int32_t readDirectResponse(kyxAudioSource2_* source, kyxAudioListener_* listener, float* bandGains,
                                std::int32_t bandCount, float* sphericalHarmonics, std::int32_t shCount,
                                float* pathLength);

}  // namespace KyxHQ
