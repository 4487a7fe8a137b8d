#pragma once

#include <cstddef>
#include <random>
#include <vector>

// n samples of white noise in [-1, 1), the same for the same seed.
inline std::vector<float> noise(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> distribution(-1.0f, 1.0f);
  std::vector<float> samples(n);
  for (float& x : samples) x = distribution(random);
  return samples;
}
