#pragma once

#include <cstdint>

namespace kyxa {

// The direct sound of a group or a source: a histogram over path length whose bins
// hold four band energies and the 16 order-3 spherical-harmonic coefficients of the
// arrival directions per band (coefficient-major, band-minor), with the summary of
// the paths that filled it.
struct DirectResponse {
  static constexpr std::uint32_t kBinFloats = 68;
  static constexpr std::uint32_t kBinBytes = kBinFloats * 4;

  // Flag bits.
  static constexpr std::uint32_t kClearPath = 1;        // a ray reached its target unhindered
  static constexpr std::uint32_t kTransmittedPath = 2;  // a ray reached it through surfaces
  static constexpr std::uint32_t kAroundObstacles = 4;  // energy that went around obstacles

  DirectResponse() = default;
  ~DirectResponse();
  DirectResponse(const DirectResponse&) = delete;
  DirectResponse& operator=(const DirectResponse&) = delete;

  // Zeroed bins of order 3; null when no block can be had (or none is needed).
  float* resize(std::uint32_t binCount);
  // An exact copy of other; false when the bins' storage cannot grow.
  bool assign(const DirectResponse& other);
  // Drops the bins and the summary, keeping the storage.
  void empty();

  float* bin(std::uint32_t i) { return data + std::uint64_t(i) * kBinFloats; }
  const float* bin(std::uint32_t i) const { return data + std::uint64_t(i) * kBinFloats; }

  float* data = nullptr;
  std::uint32_t byteSize = 0;
  std::uint32_t byteCapacity = 0;
  std::uint32_t binCount = 0;
  std::uint32_t shOrder = 0;
  float spare[2] = {0, 0};
  float minimumPathLength = 0;  // metres
  float binLength = 1.0f;
  float minimumDelay = 0;  // seconds
  float dopplerRatio = 0;
  float direction[3] = {0, 0, 0};
  std::uint32_t flags = 0;
  std::uint8_t singlePath = 0;

 private:
  bool reserveBytes(std::uint32_t bytes);
};

}  // namespace kyxa
