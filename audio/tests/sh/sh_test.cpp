/*
 * Checks the spherical harmonic code through properties that must hold: closed forms at low order,
 * orthonormality, and that turning a direction matches turning its coefficients. evaluateSHBasis
 * is tested first, then serves as the yardstick for the direction sets, the rotation and the
 * decoding matrix, so an error in it shows up in those tests too. Coefficient arrays hold degree
 * l, index m at l * l + l + m.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

#include "dsp/sh/sh_rotation.h"
#include "geometric/direction_sets.h"
#include "geometric/sh_basis.h"
#include "geometric/sh_decoding.h"

namespace {

TEST(SHBasis, LowOrdersMatchTheClosedForms) {
  float x = 0.48f, y = -0.6f, z = 0.64f;
  float y9[9];
  kyxa::evaluateSHBasis(2, x, y, z, y9);
  // The order of the entries is checked too: degree 1 gives y, z, x at 1 to 3, and l = 2, m = -1
  // lands at 4 + 2 - 1 = 5, the y * z term. The forms assume a point of unit length.
  float expected[9] = {0.2820948f, 0.48860252f * y, 0.48860252f * z, 0.48860252f * x, 1.0925485f * x * y,
                       1.0925485f * y * z, 0.9461747f * z * z - 0.31539157f, 1.0925485f * x * z,
                       0.54627424f * (x * x - y * y)};
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(y9[i], expected[i], 1e-6) << i;
  float pole[441];
  // At the pole x and y are zero, and a harmonic with m != 0 has a factor that vanishes with them,
  // so exact zeros are expected. Degree 20 needs 21 * 21 = 441 values.
  kyxa::evaluateSHBasis(20, 0, 0, 1, pole);
  for (int l = 0; l <= 20; ++l) {
    for (int m = -l; m <= l; ++m) {
      if (m != 0) {
        EXPECT_EQ(pole[l * l + l + m], 0.0f);
      }
    }
  }
}

// Each set n integrates the basis products up to order n exactly.
TEST(DirectionSets, AreDesignsOfTheirOrder) {
  for (int set = 1; set <= 10; ++set) {
    std::uint64_t count = 0;
    const float* dirs = kyxa::directionSet(set, count);
    const int order = set;
    const std::size_t k = kyxa::shCount(order);
    std::vector<double> gram(k * k, 0.0);
    std::vector<float> basis(k);
    for (std::uint64_t d = 0; d < count; ++d) {
      float len = std::sqrt(dirs[3 * d] * dirs[3 * d] + dirs[3 * d + 1] * dirs[3 * d + 1] + dirs[3 * d + 2] * dirs[3 * d + 2]);
      ASSERT_NEAR(len, 1.0f, 1e-5);
      kyxa::evaluateSHBasis(order, dirs[3 * d], dirs[3 * d + 1], dirs[3 * d + 2], basis.data());
      for (std::size_t a = 0; a < k; ++a)
        for (std::size_t b = 0; b < k; ++b) gram[a * k + b] += double(basis[a]) * basis[b];
    }
    // A weight of 4 pi / count per direction turns the sum into an integral over the sphere, where
    // an orthonormal basis gives the identity matrix.
    for (std::size_t a = 0; a < k; ++a)
      for (std::size_t b = 0; b < k; ++b)
        ASSERT_NEAR(gram[a * k + b] * 4 * std::numbers::pi / double(count), a == b ? 1.0 : 0.0, 2e-4)
            << "set " << set << " " << a << "," << b;
  }
  // Counts, and strength 2n + 1 (set 0 strength 3): the mean of every harmonic of
  // degree 1 to the strength vanishes over the set.
  const std::uint64_t expected[] = {6, 6, 12, 24, 48, 70, 94, 120, 156, 204, 240};
  for (int set = 0; set <= 10; ++set) {
    std::uint64_t count = 0;
    const float* dirs = kyxa::directionSet(set, count);
    EXPECT_EQ(count, expected[set]) << set;
    // Products of two harmonics of order n reach degree 2n, so this goes one degree further: set 2
    // is checked to degree 5.
    const int strength = set == 0 ? 3 : 2 * set + 1;
    std::vector<float> basis(kyxa::shCount(strength));
    std::vector<double> means(basis.size(), 0.0);
    for (std::uint64_t d = 0; d < count; ++d) {
      kyxa::evaluateSHBasis(strength, dirs[3 * d], dirs[3 * d + 1], dirs[3 * d + 2], basis.data());
      for (std::size_t k = 0; k < basis.size(); ++k) means[k] += double(basis[k]) / double(count);
    }
    // Set 10's float generators leave up to 2e-6 in its degree-21 harmonics.
    const double bound = set == 10 ? 3e-6 : 1e-6;
    // Starts at 1 because the constant harmonic has the mean 0.2820948, not zero.
    for (std::size_t k = 1; k < means.size(); ++k) EXPECT_LT(std::fabs(means[k]), bound) << "set " << set << " " << k;
  }
}

void randomRotation(float m[9], unsigned seed) {
  std::mt19937 rng(seed);
  std::normal_distribution<float> dist;
  // Four normal samples scaled to unit length make a uniformly distributed quaternion, and r is
  // its matrix row by row. Standard libraries may draw different values from one seed, so a test
  // using this must hold for any rotation.
  float q[4] = {dist(rng), dist(rng), dist(rng), dist(rng)};
  float n = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3]);
  float w = q[0] / n, x = q[1] / n, y = q[2] / n, z = q[3] / n;
  float r[9] = {1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w),
                2 * (x * y + z * w),     1 - 2 * (x * x + z * z), 2 * (y * z - x * w),
                2 * (x * z - y * w),     2 * (y * z + x * w),     1 - 2 * (x * x + y * y)};
  std::copy(r, r + 9, m);
}

TEST(SHRotation, BlocksAreOrthogonalUpToOrder19AndIdentityForIdentity) {
  float m[9];
  randomRotation(m, 3);
  const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  kyxa::SHRotationHolder rotation(19, m), still(19, identity);
  ASSERT_NE(rotation.blocks(), nullptr);
  // 9138 is the sum of (2l + 1)^2 for l = 1 to 18: blocks are packed from degree 1 on, and degree
  // 0 takes no space.
  EXPECT_EQ(kyxa::shRotationBlockOffset(19), 9138u);
  for (int l = 1; l <= 19; ++l) {
    const int size = 2 * l + 1;
    const float* block = rotation.blocks() + kyxa::shRotationBlockOffset(l);
    const float* unit = still.blocks() + kyxa::shRotationBlockOffset(l);
    for (int a = 0; a < size; ++a) {
      for (int b = 0; b < size; ++b) {
        float dot = 0;
        for (int k = 0; k < size; ++k) dot += block[a * size + k] * block[b * size + k];
        ASSERT_NEAR(dot, a == b ? 1.0f : 0.0f, 2e-4) << "order " << l;
        ASSERT_NEAR(unit[a * size + b], a == b ? 1.0f : 0.0f, 1e-6) << "order " << l;
      }
    }
  }
}

// Rotating the coefficients of a direction's basis gives the basis of the
// direction turned as v * M.
TEST(SHRotation, TurnsTheBasisOfADirectionWithIt) {
  float m[9];
  randomRotation(m, 11);
  const int order = 12;
  const std::size_t k = kyxa::shCount(order);
  float v[3] = {0.36f, -0.48f, 0.8f};
  float turned[3];
  // The vector is a row on the left, so component c sums column c of m. Taking m * v instead would
  // turn the opposite way.
  for (int c = 0; c < 3; ++c) turned[c] = v[0] * m[c] + v[1] * m[3 + c] + v[2] * m[6 + c];
  std::vector<float> source(k), expected(k), out(k);
  kyxa::evaluateSHBasis(order, v[0], v[1], v[2], source.data());
  kyxa::evaluateSHBasis(order, turned[0], turned[1], turned[2], expected.data());
  kyxa::SHRotationHolder rotation(order, m);
  kyxa::applySHRotation(order, rotation.blocks(), source.data(), out.data(), 1, 1);
  for (std::size_t i = 0; i < k; ++i) EXPECT_NEAR(out[i], expected[i], 2e-4) << i;
}

TEST(SHRotation, QuarterTurnAboutZSwapsTheFirstOrderChannels) {
  // As v * M this takes (x, y, z) to (y, -x, z). Channels 1 to 3 stand for y, z, x, so channel 1
  // becomes minus the old channel 3, and channel 3 takes the old channel 1.
  const float m[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  kyxa::SHRotationHolder rotation(1, m);
  float source[4] = {5, 1, 2, 3}, out[4] = {};
  kyxa::applySHRotation(1, rotation.blocks(), source, out, 1, 1);
  EXPECT_EQ(out[0], 5);
  EXPECT_FLOAT_EQ(out[1], -3);
  EXPECT_FLOAT_EQ(out[2], 2);
  EXPECT_FLOAT_EQ(out[3], 1);
  EXPECT_EQ(kyxa::createSHRotation(20, m), nullptr);
}

TEST(SHDecoding, DesignSetsDecodeWithTheirScaledBasis) {
  kyxa::FloatMatrix w;
  ASSERT_TRUE(kyxa::buildSHDecodingMatrix(0, w));
  ASSERT_EQ(w.rows(), 6u);
  ASSERT_EQ(w.columns(), 1u);
  // Rows are directions and columns coefficients; each entry here is about 0.5908.
  for (std::uint64_t i = 0; i < 6; ++i) EXPECT_NEAR(w.row(i)[0], 4 * std::numbers::pi / 6 * 0.2820948, 1e-5);
  ASSERT_TRUE(kyxa::buildSHDecodingMatrix(2, w));
  std::uint64_t count = 0;
  const float* dirs = kyxa::directionSet(2, count);
  for (std::uint64_t i = 0; i < count; ++i) {
    float basis[9];
    kyxa::evaluateSHBasis(2, dirs[3 * i], dirs[3 * i + 1], dirs[3 * i + 2], basis);
    // Order 2 decodes over set 2, whose 12 directions share the sphere's area equally. The matrix
    // is reused, so the build must also replace the earlier 6 x 1 shape.
    for (int k = 0; k < 9; ++k) EXPECT_NEAR(w.row(i)[k], 4 * std::numbers::pi / 12 * basis[k], 1e-4);
  }
  EXPECT_FALSE(kyxa::buildSHDecodingMatrix(15, w));  // 256 coefficients over 240 directions
}

}  // namespace
