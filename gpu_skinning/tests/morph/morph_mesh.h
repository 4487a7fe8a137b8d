#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace gpu_skinning_test {

// Morph-target deltas of a small mesh, held as the host passes them: per attribute
// one pointer per target (null when the target has none of that attribute).
struct MorphMesh {
  MorphMesh(std::uint32_t vertices, std::uint32_t targets) : vertexCount(vertices), targetCount(targets) {
    for (auto& attribute : deltas) attribute.assign(targets, std::vector<float>(std::size_t{vertices} * 3, 0.0f));
    for (auto& attribute : missing) attribute.assign(targets, false);
  }

  void set(std::uint32_t attribute, std::uint32_t target, std::uint32_t vertex, std::array<float, 3> delta) {
    for (int c = 0; c < 3; ++c) deltas[attribute][target][std::size_t{vertex} * 3 + c] = delta[c];
  }

  // The host's pointer arrays, rebuilt from the deltas.
  const float* const* pointers(std::uint32_t attribute) {
    arrays[attribute].clear();
    for (std::uint32_t t = 0; t < targetCount; ++t) {
      arrays[attribute].push_back(missing[attribute][t] ? nullptr : deltas[attribute][t].data());
    }
    return arrays[attribute].data();
  }

  const float* delta(std::uint32_t attribute, std::uint32_t target, std::uint32_t vertex) const {
    return deltas[attribute][target].data() + std::size_t{vertex} * 3;
  }

  std::uint32_t vertexCount;
  std::uint32_t targetCount;
  std::array<std::vector<std::vector<float>>, 3> deltas;  // [attribute][target][vertex * 3 + c]
  std::array<std::vector<bool>, 3> missing;               // targets passed as a null pointer
  std::array<std::vector<const float*>, 3> arrays;
};

}  // namespace gpu_skinning_test
