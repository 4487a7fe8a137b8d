#pragma once

#include <cstddef>
#include <limits>
#include <random>
#include <vector>

namespace gpu_skinning_test {

// Deltas of every kind the encoders meet: small and large, exact halves of the
// packing grid, zeros of both signs, subnormals, infinities and NaNs.
inline std::vector<float> randomDeltas(std::size_t vertices, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> small(-0.05f, 0.05f);
  std::uniform_int_distribution<int> kind(0, 15);
  const float specials[] = {0.0f,
                            -0.0f,
                            1e-6f,
                            -3e-8f,
                            std::numeric_limits<float>::denorm_min(),
                            65504.0f,
                            70000.0f,
                            -1e30f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            0.5f / 511.0f,
                            1.0f + 1.0f / 2048};
  std::vector<float> deltas(vertices * 3);
  for (float& d : deltas) {
    const int k = kind(random);
    d = k < 13 && k % 3 == 0 ? specials[k] : small(random) * (k == 14 ? 1e4f : 1.0f);
  }
  return deltas;
}

}  // namespace gpu_skinning_test
