/*
 * Lays out a legacy block in memory from plain fields: set the rings, call sizeArrays, fill in
 * values, then call bytes. Nothing is checked on the way, so a test can also produce blocks whose
 * header contradicts their arrays.
 */
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "direct_renderer/hrtf_data_set.h"

// Builds legacy data-set blocks for tests: the header and the six arrays, each
// after a word that holds its element count.
struct LegacyDataSet {
  std::int32_t symmetric = 0, sampleRate = 48000, shOrder = 1, shLength = 256, extraLength = 0;
  float minElevation = -90, maxElevation = 90;
  std::vector<std::int32_t> ringSizes;
  std::vector<float> ringElevations, responses, shData, extra;
  std::vector<std::int32_t> delays;
  std::uint32_t version = 5;

  // Fills the arrays to their sizes (zeros) after the rings are set.
  void sizeArrays() {
    std::int64_t directions = 0;
    for (std::int32_t n : ringSizes) directions += n;
    // Curves per ear: order 1 gives 4, order 8 gives 81.
    const std::int64_t n = std::int64_t(shOrder + 1) * (shOrder + 1);
    // Two ears for each direction. Values already present survive a repeated call; only new
    // elements are zero.
    responses.resize(std::size_t(2 * directions * KyxHQ::responseTaps(sampleRate)));
    delays.resize(std::size_t(2 * directions));
    shData.resize(std::size_t(2 * n * KyxHQ::curveTaps(sampleRate)));
    extra.resize(std::size_t(2 * n * extraLength));
  }

  std::vector<std::uint8_t> bytes() const {
    std::vector<std::uint8_t> out(120, 0);
    // Writes as many bytes as the value's type has, so each field must be passed as a 4-byte type.
    // Offsets not written stay zero.
    auto put = [&](std::size_t at, auto value) { std::memcpy(out.data() + at, &value, sizeof value); };
    put(0, std::uint32_t(120));
    put(4, std::uint32_t(0x4B797848));
    put(8, std::uint32_t(0xCAFEF00D));
    put(12, version);
    put(16, symmetric);
    put(20, sampleRate);
    put(24, shOrder);
    put(28, shLength);
    put(32, extraLength);
    put(36, minElevation);
    put(40, maxElevation);
    put(52, std::int32_t(ringSizes.size()));
    auto append = [&](const auto& values) {
      const std::uint32_t count = std::uint32_t(values.size());
      const auto* c = reinterpret_cast<const std::uint8_t*>(&count);
      out.insert(out.end(), c, c + 4);
      const auto* v = reinterpret_cast<const std::uint8_t*>(values.data());
      out.insert(out.end(), v, v + values.size() * 4);
    };
    // The order is part of the format, and an empty array still writes its count word of 0.
    append(ringSizes);
    append(responses);
    append(delays);
    append(shData);
    append(extra);
    append(ringElevations);
    return out;
  }
};
