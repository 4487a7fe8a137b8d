#include "animation/exact_slerp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

namespace {

using animation::kernels::arcCosineEight;
using animation::kernels::exactSlerpLanesUsable;
using animation::kernels::normalizedSlerps;
using animation::kernels::sineEight;

glm::quat reference(const glm::quat& from, const glm::quat& to, float weight) {
  const glm::quat blended = glm::slerp(from, to, weight);
  const float length = glm::length(blended);
  return length > 0.0f ? blended / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// Checks the lanes' function against the library's on the floats whose bit patterns run
// from first's up to below last's (both of one sign), step patterns apart; the first few
// differences are reported.
template <class Lanes, class Library>
void expectLibraryResults(Lanes lanes, Library library, float first, float last, std::uint32_t step,
                          const char* what) {
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
  std::memcpy(&begin, &first, sizeof begin);
  std::memcpy(&end, &last, sizeof end);
  int reported = 0;
  for (std::uint64_t bits = begin; bits < end && reported < 5; bits += 8ull * step) {
    float in[8], out[8];
    for (std::uint64_t k = 0; k < 8; ++k) {
      const auto pattern = static_cast<std::uint32_t>(std::min<std::uint64_t>(bits + k * step, end - 1));
      std::memcpy(&in[k], &pattern, sizeof pattern);
    }
    lanes(in, out);
    for (int k = 0; k < 8 && reported < 5; ++k) {
      if (!sameBits(out[k], library(in[k]))) {
        ADD_FAILURE() << what << "(" << std::hexfloat << in[k] << ") = " << out[k] << ", the library gives "
                      << library(in[k]);
        ++reported;
      }
    }
  }
}

TEST(ExactSlerp, LanesGiveTheLibrarysSineAndArcCosine) {
  if (!exactSlerpLanesUsable()) GTEST_SKIP() << "the lanes do not run here";
  const auto sine = [](float x) { return std::sin(x); };
  const auto arcCosine = [](float x) { return std::acos(x); };
  // About half a million arguments each, every quadrant and branch of both functions.
  expectLibraryResults(sineEight, sine, 1e-30f, 130.0f, 2099, "sin");
  expectLibraryResults(sineEight, sine, -0.0f, -130.0f, 2099, "sin");
  expectLibraryResults(arcCosineEight, arcCosine, 0.0f, 1.0f, 2003, "acos");
  // The edges of the ranges and of the branches, and values outside that the library gives.
  const float specials[] = {0.0f, -0.0f, 0x1p-12f, 0x1.fffffep-13f, 0x1p-26f, 0x1.000002p-26f, 0.5f,
                            0x1.fffffep-2f, 0.75f, 0x1.921fb6p-1f, 0x1.921fb6p+0f, 119.99999f, 120.0f,
                            1.0f - std::numeric_limits<float>::epsilon(), 1.0f, -1.0f, 2.0f, 1e30f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (const float x : specials) {
    float in[8], out[8];
    std::fill(in, in + 8, x);
    sineEight(in, out);
    EXPECT_TRUE(sameBits(out[0], std::sin(x))) << "sin " << x;
    arcCosineEight(in, out);
    EXPECT_TRUE(sameBits(out[0], std::acos(x))) << "acos " << x;
  }
}

// Every float argument of either function in the lanes' range: minutes, so run on demand.
TEST(ExactSlerp, DISABLED_LanesGiveTheLibrarysResultsOnEveryFloat) {
  if (!exactSlerpLanesUsable()) GTEST_SKIP() << "the lanes do not run here";
  const auto sine = [](float x) { return std::sin(x); };
  const auto arcCosine = [](float x) { return std::acos(x); };
  expectLibraryResults(sineEight, sine, 0.0f, 120.0f, 1, "sin");
  expectLibraryResults(sineEight, sine, -0.0f, -120.0f, 1, "sin");
  expectLibraryResults(arcCosineEight, arcCosine, 0.0f, 1.0f, 1, "acos");
}

// Rotations apart, equal, opposite and nearly equal (glm's linear branch; in some calls
// on every lane), from the identity as the additive blends have it, with weights inside and outside [0, 1], huge
// and NaN, in calls of every length up to 20: glm's slerp, normalised or not, bit for bit.
TEST(ExactSlerp, SlerpsMatchGlmBitForBit) {
  using Slerps = void (*)(const glm::quat*, const glm::quat*, const float*, glm::quat*, std::size_t);
  using Reference = glm::quat (*)(const glm::quat&, const glm::quat&, float);
  const struct {
    const char* name;
    Slerps slerps;
    Reference reference;
  } kinds[] = {
      {"normalizedSlerps", normalizedSlerps, reference},
      {"slerps", animation::kernels::slerps,
       [](const glm::quat& from, const glm::quat& to, float weight) { return glm::slerp(from, to, weight); }},
  };
  for (const auto& kind : kinds) {
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const auto rotation = [&] {
      return glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
    };
    for (int trial = 0; trial < 400; ++trial) {
      const std::size_t count = static_cast<std::size_t>(trial % 21);
      std::vector<glm::quat> from(count), to(count), out(count);
      std::vector<float> weights(count);
      for (std::size_t k = 0; k < count; ++k) {
        from[k] = trial % 3 == 2 ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : rotation();
        to[k] = rotation();
        switch (trial % 7 == 3 ? 0 : random() % 6) {
          case 0: to[k] = from[k]; break;
          case 1: to[k] = -from[k]; break;
          case 2: to[k] = glm::normalize(from[k] + glm::quat(1e-4f, 0.0f, 0.0f, 0.0f)); break;
          default: break;
        }
        const float choices[] = {0.5f * (unit(random) + 1.0f), 3.0f * unit(random), 0.0f, 1.0f,
                                 500.0f * unit(random), std::numeric_limits<float>::quiet_NaN()};
        weights[k] = choices[random() % 6];
      }
      kind.slerps(from.data(), to.data(), weights.data(), out.data(), count);
      for (std::size_t k = 0; k < count; ++k) {
        const glm::quat expected = kind.reference(from[k], to[k], weights[k]);
        EXPECT_EQ(std::memcmp(&out[k], &expected, sizeof(glm::quat)), 0)
            << kind.name << " trial " << trial << " lane " << k << " weight " << weights[k];
      }
      ASSERT_FALSE(HasFailure()) << kind.name << " trial " << trial;
    }
  }
}

}  // namespace
