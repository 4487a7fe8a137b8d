#pragma once

#include <cstdint>

struct kyxAudioSource2_;
struct kyxAudioListener_;

namespace KyxHQ {

// The direct-path response between an internal source and the listener: bandCount
// band gains, bandCount x shCount spherical-harmonic values and the path-length
// term. Until the geometric engine traces paths the direct path is empty: every band
// at -100 dB, no directional energy, a path length of 0.
std::int32_t readDirectResponse(kyxAudioSource2_* source, kyxAudioListener_* listener, float* bandGains,
                                std::int32_t bandCount, float* sphericalHarmonics, std::int32_t shCount,
                                float* pathLength);

}  // namespace KyxHQ
