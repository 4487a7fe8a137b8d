/*
 * Collects propagation paths and renders one band of the response as samples. addPath copies a
 * path's values to the ends of two shared arrays and stores where they begin; getBandResponse uses
 * that offset to add paths on top of the envelope. bandCount and sampleRate must be set before
 * paths are added and kept afterwards, since offsets and arrival samples depend on them.
 */
#include "geometric/pair_intensity_response.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace kyxa {
namespace {

// Truncates to a whole sample: 0.25 s at 48000 Hz gives 12000. Negative and NaN products give 0.
std::uint64_t arrivalSample(float sampleRate, float time) {
  const float t = sampleRate * time;
  return t > 0.0f ? std::uint64_t(t) : 0;
}

}  // namespace

void PairIntensityResponse::reservePaths(std::size_t capacity) { paths.reserve(capacity); }

void PairIntensityResponse::resizeValues(AlignedArray<float>& values, std::size_t size) {
  if (!values.resizeKeep(size)) throw std::bad_alloc();
}

void PairIntensityResponse::addPath(const PathContribution& path, const float* bands, const float* coefficients) {
  if (paths.size() == paths.capacity()) reservePaths(paths.empty() ? 8 : 2 * paths.capacity());
  PathContribution& added = paths.emplace_back(path);
  added.bandOffset = bandWriteOffset;
  added.coefficientOffset = coefficientWriteOffset;
  pathExtent = std::max(pathExtent, arrivalSample(sampleRate, path.arrivalTime) + 1);
  const std::uint64_t coefficientCount = (path.order + 1) * (path.order + 1) * bandCount;
  // The arrays grow to twice the need, so the write offsets, not the sizes, tell how much is used.
  // With 8 bands the first path makes room for 16 values and the third for 48.
  if (bandValues.size() < bandWriteOffset + bandCount) resizeValues(bandValues, 2 * (bandWriteOffset + bandCount));
  if (coefficientValues.size() < coefficientWriteOffset + coefficientCount)
    resizeValues(coefficientValues, 2 * (coefficientWriteOffset + coefficientCount));
  if (bandCount) std::memcpy(bandValues.data() + bandWriteOffset, bands, bandCount * sizeof(float));
  if (coefficientCount)
    std::memcpy(coefficientValues.data() + coefficientWriteOffset, coefficients, coefficientCount * sizeof(float));
  bandWriteOffset += bandCount;
  coefficientWriteOffset += coefficientCount;
}

bool PairIntensityResponse::getBandResponse(std::uint64_t band, std::uint64_t n, float* out) const {
  if (band >= bandCount) return false;
  // The band test above has already ruled out a zero divisor.
  const std::uint64_t m = std::min<std::uint64_t>({envelopeLength, n, envelope.size() / bandCount});
  for (std::uint64_t i = 0; i < m; ++i) out[i] = envelope[i * bandCount + band];
  std::fill(out + m, out + n, 0.0f);
  for (const PathContribution& path : paths) {
    const std::uint64_t t = arrivalSample(sampleRate, path.arrivalTime);
    if (t < n) out[t] += bandValues[path.bandOffset + band];
  }
  return true;
}

}  // namespace kyxa
