#pragma once

#include <cstdint>

#include "platform/memory.h"
#include "platform/sample_buffer.h"

namespace kyxa {

struct BandFilterSpectra;
class ResonanceFilterBank;
class SHDataSet;
struct EnergyBin;

// A traced path of the time-sorted list: its path map accumulator (band energies,
// then W, Y, Z and X per band) and its energy-weighted mean arrival time (s).
struct PathArrival {
  const float* accumulator;
  float time;
};

// What the reflected part of one pair's response is made from.
struct ReflectionInput {
  const EnergyBin* bins = nullptr;  // B records of {four band energies; W, Y, Z, X} each, or empty
  std::uint64_t binCount = 0;
  std::uint32_t segment = 0;         // B, which must be the synthesis length
  std::uint32_t responseLength = 0;  // L0 samples
  float sampleRate = 48000.0f;
  float energyScale = 1.0f;          // its square root is the reflection gain
  const PathArrival* paths = nullptr;
  std::uint64_t pathCount = 0;
  const float* noise = nullptr;  // uniform in [-1, 1), at least L0 + 3B floats
  std::uint64_t noiseLength = 0;
  const BandFilterSpectra* synthesis = nullptr;
  // Binaural: harmonic-domain HRTF spectra already multiplied by the band spectra
  // (order >= 1, length 2B, lane layout); null renders harmonics W, Y, Z, X.
  const SHDataSet* hrtf = nullptr;
  ResonanceFilterBank* roomModes = nullptr;  // configured for the rendered channels, or null
};

// Grow-only work arrays of the reflected part.
struct ReflectionScratch {
  AlignedArray<float> work;
};

// One segment's a samples of shaped noise: per-sample band amplitudes
// nz[i] sqrt(e) gain and directions (W, Y, Z, X) from the records {e; W, Y, Z, X};
// a diffuse record (mean-direction length below 0.5) gets random directions from
// the vector noise nz[4i + 1 .. 4i + 3], their harmonic norm capped at 1/pi.
void synthesizeSegmentNoise(const float* records, const float* nz, std::uint64_t a, float gain, float* amplitudes,
                            float* directions);
// Adds the paths that land on samples pos .. pos + a - 1: amplitudes add, directions
// mix by energy.
void addDiscretePaths(const PathArrival* paths, std::uint64_t count, float sampleRate, std::uint64_t pos,
                      std::uint64_t a, float gain, float* amplitudes, float* directions);

// Writes frames 0 .. L0 - 1 of the rendered channels (the HRTF's ears, or up to
// four harmonics; further channels of the response are zeroed): per segment of B
// samples shaped noise with the bin's band energies and directions plus the
// discrete paths of the segment, band-filtered over 2B samples and overlap-added.
// False when B is not the synthesis length, the noise table is too short, the
// response buffer is too small or memory is short.
bool renderReflectionIR(const ReflectionInput& input, SampleBuffer& response, ReflectionScratch& scratch);

}  // namespace kyxa
