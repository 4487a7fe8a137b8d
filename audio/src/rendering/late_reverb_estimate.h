#pragma once

#include <cstdint>

namespace kyxa {

// A pair's late-reverb parameters, one lane per band: reverberation time, the offset
// added when the pair is linked, the square root of the total energy, a scale of it,
// and the first-order energy components (W, Y, Z, X rows).
struct alignas(16) LateReverbParameters {
  float decay[4] = {0, 0, 0, 0};
  float decayOffset[4] = {0, 0, 0, 0};
  float energy[4] = {0, 0, 0, 0};
  float energyScale[4] = {1, 1, 1, 1};
  float direction[4][4] = {};
};

// One bin of a pair's coarse energy histogram: the band energies, then the W, Y, Z
// and X components per band.
using ReverbHistogramBin = float[5][4];

// The reverberation time of one band from its Schroeder curve: the straight-line fit
// of the backward-integrated level (weighted by the squared bin energy) with the best
// correlation over the spans 20, 25, 30, 40 and 60 dB below the start; 0 when fewer
// than two bins follow the start, unbounded when the level does not fall. `fitStart`
// receives the first bin of the fit.
float reverberationTime(const ReverbHistogramBin* bins, std::uint64_t count, std::uint32_t band, float binsPerSecond,
                        std::uint64_t& fitStart);

// Estimates the pair's energy, reverberation times (smoothed with `weight`, or taken
// as they are on the first estimate; at most 10 s, at least 1.1920929e-7) and
// direction from its histogram.
void estimateLateReverb(const ReverbHistogramBin* bins, std::uint64_t count, float binsPerSecond, float weight,
                        bool firstEstimate, LateReverbParameters& parameters);

}  // namespace kyxa
