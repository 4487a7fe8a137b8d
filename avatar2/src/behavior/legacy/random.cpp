#include "behavior/legacy/random.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <random>

namespace avatar::behavior::legacy {
namespace {

constexpr double kDrawRange = 4294967296.0;  // 2^32

std::mt19937& engine() {
  static std::mt19937 generator(5489u);
  static std::once_flag seeded;
  std::call_once(seeded, [] {
    std::random_device device;
    generator.seed(device());
  });
  return generator;
}

// A uniform number in [0, 1) from one 32-bit draw.
double unit() { return static_cast<double>(engine()()) / kDrawRange; }

}  // namespace

float randomUniform(float a, float b) {
  return static_cast<float>(unit() * (static_cast<double>(b) - a) + a);
}

float randomSpread(float mean, float spread, bool absolute) {
  // A draw of 0 would make the logarithm infinite: the smallest draw stands in for it.
  const double u1 = std::max(unit(), 1.0 / kDrawRange);
  const double u2 = unit();
  const auto value = static_cast<float>(std::sqrt(-2.0 * std::log(u1)) * u2 * spread + mean);
  return absolute ? std::abs(value) : value;
}

void reseedRandom(std::uint32_t seed) { engine().seed(seed); }

}  // namespace avatar::behavior::legacy
