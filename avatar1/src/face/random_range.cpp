#include "face/random_range.h"

#include <cmath>
#include <cstddef>
#include <random>
#include <span>

#include "platform/random.h"

namespace kyxavatar {
namespace {

std::mt19937& generator() {
  static std::mt19937 engine = [] {
    std::uint32_t seed = 5489u;
    platform::fillSecureRandom(std::as_writable_bytes(std::span(&seed, 1)));
    return std::mt19937(seed);
  }();
  return engine;
}

float uniform() { return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f); }

}  // namespace

float RandomRange(float a, float b) { return a + uniform() * (b - a); }

float GaussianRandom(float mean, float deviation, bool absolute) {
  float u1 = RandomRange(0, 1);
  while (u1 == 0) u1 = RandomRange(0, 1);
  const float u2 = RandomRange(0, 1);
  const float n = std::sqrt(-2 * std::log(u1)) * std::cos(2 * 3.14159265f * u2);
  const float value = n * deviation + mean;
  return absolute ? std::fabs(value) : value;
}

void SeedRandomRange(std::uint32_t seed) { generator().seed(seed); }

}  // namespace kyxavatar
