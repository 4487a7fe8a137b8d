#pragma once

#include <cstdint>

#include "platform/memory.h"

namespace kyxa {

class FrequencyResponse;
struct FrequencyBand;
struct LateReverbParameters;

// The curve's value over each of the first four bands, between the previous band's
// upper edge (0 for the first) and the band's own; `fallback` in every band for a
// curve without points, and in the bands the table does not have.
void curveBandValues(const FrequencyResponse& curve, const FrequencyBand* bands, std::uint64_t count, float fallback,
                     float out[4]);

// 10^((band value + offset) / 20) per band, the exponent kept within the float range.
void bandGains(const FrequencyResponse& curve, float offsetDb, const FrequencyBand* bands, std::uint64_t count,
               float out[4]);

// Makes the record hold one late-reverb record (a new one is all zero with energy
// scale 1) and sets its decay and energy to the two curves' band values and its
// directions to the omnidirectional 1/sqrt(4 pi) alone; the decay offset and the
// energy scale keep their values. False when memory is short.
bool setLateReverbFromCurves(const FrequencyResponse& decay, const FrequencyResponse& energy,
                             const FrequencyBand* bands, std::uint64_t count,
                             AlignedArray<LateReverbParameters>& record);

}  // namespace kyxa
