#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace KYX::GpuSkinning {

// Attribute indices of morph-target deltas.
enum Attribute : std::uint32_t { kPositions = 0, kNormals = 1, kTangents = 2 };

// The per-component range of an attribute in a texture or buffer record.
template <class Record>
auto* rangeOf(Record& record, std::uint32_t attribute) {
  return attribute == kPositions ? record.positionRange
         : attribute == kNormals ? record.normalRange
                                 : record.tangentRange;
}

// The host's delta arrays: per attribute one pointer per morph target, each to
// vertexCount deltas of three floats; a null target pointer means zero deltas.
struct MorphDeltas {
  std::array<const float* const*, 3> attributes{};
  std::uint32_t attributeCount = 2;  // 2: positions and normals; 3: with tangents
  std::uint32_t targetCount = 0;

  // The delta of vertex v in target t, or null for a target without this attribute.
  const float* delta(std::uint32_t attribute, std::uint32_t target, std::uint32_t vertex) const {
    const float* base = attributes[attribute][target];
    return base ? base + static_cast<std::size_t>(vertex) * 3 : nullptr;
  }
};

// The threshold a delta component or joint weight must exceed to count.
inline constexpr float kNegligible = 1e-5f;

// A value counts when its magnitude exceeds the threshold; NaN counts.
inline bool counts(float value) {
  const double magnitude = std::fabs(static_cast<double>(0.0f - value));
  return !(magnitude <= static_cast<double>(kNegligible));
}

// A three-component delta counts as nonzero when one of its components counts.
inline bool deltaIsNonzero(const float* d) { return counts(d[0]) || counts(d[1]) || counts(d[2]); }

}  // namespace KYX::GpuSkinning
