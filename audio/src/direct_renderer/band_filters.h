#pragma once

#include "platform/frequency_bands.h"

namespace kyxa {

// Biquad coefficients of a section y = b0·x + b1·x1 + b2·x2 − a1·y1 − a2·y2.
enum BiquadCoefficient { kB0, kB1, kB2, kA1, kA2, kBiquadCoefficients };

// Three cascaded stages of four-lane Butterworth sections that split a signal into
// four bands: lane b of every stage belongs to band b. Each stage runs twice.
struct CrossoverFilterBank {
  alignas(16) float stages[3][kBiquadCoefficients][4] = {};

  void design(const FrequencyBands& bands, float sampleRate);
};

// The running state of a crossover over a four-lane signal.
struct CrossoverState {
  alignas(16) float history[3][2][4][4] = {};  // stage, pass, (x1, x2, y1, y2), lane

  // Splits count mono samples into count interleaved four-band frames.
  void process(const CrossoverFilterBank& bank, const float* input, float* bandsOut, std::uint64_t count);
  void clear() { *this = {}; }
};

// Three cascaded shelving sections whose gains reproduce four band gains.
struct BandShelves {
  float sections[3][kBiquadCoefficients] = {};
};

void designBandShelves(const float gains[4], const FrequencyBands& bands, float sampleRate, BandShelves& out);
// The same rule for n bands: n - 1 sections, section b shelving from 1 to
// g[b + 1] / g[b] at band b's upper edge, section 0 scaled by g[0]; amplitudes are
// floored at 1e-5 and a middle band more than five times above or below both
// neighbours is pulled to five times (a fifth of) the nearer bound.
void designShelfSections(const float* gains, int bandCount, const FrequencyBands& bands, float sampleRate,
                         float (*sections)[kBiquadCoefficients]);

}  // namespace kyxa
