#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "dsp/hrtf/hrtf_data.h"
#include "platform/float_matrix.h"

struct kyxAudioSerializer;

namespace kyxa {

enum class HRTFDomain : std::int32_t { Spatial = 0, SphericalHarmonic = 1 };

enum HRTFFormat : std::uint32_t {
  TimeDomain = 0,      // impulse response taps
  Spectrum = 1,        // ordered real spectrum of fftSize floats
  Magnitude = 2,       // fftSize / 2 + 1 magnitudes, timing in the delays
  LogMagnitude = 3,    // base-10 logarithms of the magnitudes, timing in the delays
  MagnitudePhase = 4,  // packed spectrum in polar form
};

// Spherical-harmonic encoding parameters.
struct HRTFSHParameters {
  std::uint32_t method = 3;  // 1 design projection; 2 least squares, 3 design, both time-aligned for spectra; else least squares
  std::uint32_t interpolate = 1;
  std::uint64_t maxOrder = 9;
  std::uint64_t sampleCount = 2000;
  float lowFrequency = 1000.0f;
  float highFrequency = 6000.0f;
};

class HRTFDirectionTree;

// One measurement radius.
struct HRTFShell {
  FloatMatrix responses;  // channelCount rows, count * stride columns
  FloatMatrix delays;     // channelCount x count, formats 2 and 3 only
  std::vector<std::array<float, 3>> directions;  // Spatial domain only
  std::uint64_t count = 0;
  float radius = 1.0f;
  std::unique_ptr<HRTFDirectionTree> searchTree;

  HRTFShell();
  ~HRTFShell();
  float* response(std::uint64_t channel, std::uint64_t entry, std::uint64_t stride) {
    return responses.row(channel) + entry * stride;
  }
  const float* response(std::uint64_t channel, std::uint64_t entry, std::uint64_t stride) const {
    return responses.row(channel) + entry * stride;
  }
  bool ensureSearchTree();
};

// Head-related (or directivity) transfer functions: per direction (or per
// spherical-harmonic coefficient) one response per channel, in shells by radius.
class HRTF {
 public:
  HRTF();
  ~HRTF();
  HRTF(const HRTF&) = delete;
  HRTF& operator=(const HRTF&) = delete;

  // Layout.
  void clearShells();
  void setFormat(std::uint32_t format);
  void setLength(std::uint64_t length);
  void copyLayout(HRTF& target) const;
  bool assign(const HRTF& source);
  // Index of the new shell, or -1 when memory is short. Contents uninitialised.
  std::int64_t addShell(float radius, std::uint64_t count);
  std::uint64_t getLength(std::uint32_t format) const;
  std::uint64_t getStoredLength() const { return storedLength(format); }
  std::uint64_t storedLength(std::uint32_t format) const;
  void swap(HRTF& other);

  // Signal operations (scratch: the caller's, else the object's workspace).
  void toSpectrum(const float* time, float* spectrum, HRTFData* scratch = nullptr) const;
  void toTimeDomain(const float* spectrum, float* time, HRTFData* scratch = nullptr) const;
  void computeEnvelope(const float* time, float* envelope, HRTFData* scratch = nullptr) const;
  bool convertFormat(HRTF& target, std::uint32_t format, std::uint32_t phase, HRTFData* scratch = nullptr) const;
  bool changeLength(HRTF& target, std::uint64_t length, float sampleRate, HRTFData* scratch = nullptr) const;
  bool resample(HRTF& target, std::uint64_t length, float sampleRate) const;
  bool rotate(HRTF& target, const float rotation[9]) const;

  // Preparation and spherical harmonics.
  bool prepare(HRTF& target, std::uint64_t length, float sampleRate, HRTFDomain domain, std::uint32_t format,
               std::uint32_t phase, const HRTFSHParameters& parameters, HRTFData* scratch = nullptr) const;
  bool toSphericalHarmonics(HRTF& target, const HRTFSHParameters& parameters, HRTFData* scratch = nullptr) const;
  bool encodeLeastSquares(HRTF& target, const HRTFSHParameters& parameters) const;
  bool encodeByDesign(HRTF& target, const HRTFSHParameters& parameters, HRTFData* scratch = nullptr) const;
  bool encodeTimeAligned(HRTF& target, const HRTFSHParameters& parameters, HRTFData* scratch = nullptr) const;
  bool fromSphericalHarmonics(HRTF& target, HRTFData* scratch = nullptr) const;

  // Lookup: floats written per channel, or 0.
  std::uint64_t getFilters(std::uint32_t format, std::uint32_t phase, bool interpolate, const float direction[3],
                           float* const* outputs, float* delays, HRTFData* scratch = nullptr);
  bool interpolateShell(HRTFShell& shell, float weight, bool interpolate, const float unit[3], FloatMatrix& output,
                        float* delays, HRTFData& scratch);
  void initializeInterpolation();

  // Files.
  bool readData(const kyxAudioSerializer& serializer);
  bool writeData(const kyxAudioSerializer& serializer) const;
  bool readDat(const kyxAudioSerializer& serializer);
  bool readMemory(const void* bytes, std::uint64_t size);

  std::vector<std::unique_ptr<HRTFShell>> shells;
  std::uint64_t channelCount = 0;
  std::uint64_t length = 0;
  std::uint64_t stride = 0;
  std::uint64_t fftSize = 0;
  float sampleRate = 44100.0f;
  HRTFDomain domain = HRTFDomain::Spatial;
  std::uint32_t format = TimeDomain;
  std::uint32_t interpolation = 1;
  std::array<float, 9> orientation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  mutable HRTFData workspace;
  // Process-wide and never reused: tells this object from one made later at its address.
  const std::uint64_t serial;

 private:
  HRTFData& scratchOf(HRTFData* scratch) const { return scratch ? *scratch : workspace; }
  bool hasDelays() const { return format == Magnitude || format == LogMagnitude; }
  bool readBody(const kyxAudioSerializer& serializer, std::uint16_t version);
  bool decodeShellDirection(const HRTFShell& shell, float weight, int order, const float* basis, FloatMatrix& output,
                            float* delays) const;
  friend struct HRTFConversion;
};

std::uint64_t strideFor(std::uint32_t format, std::uint64_t length, std::uint64_t fftSize);
std::uint64_t fftSizeFor(std::uint64_t length);

}  // namespace kyxa
