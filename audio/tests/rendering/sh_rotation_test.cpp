/*
 * Checks that the scalar, lane and record forms of spherical-harmonic rotation, and the data set's
 * own rotate, agree with each other and with plain geometry. Matrices are row-major, and order-1
 * coefficients run y, z, x after the constant term. Each rotation object first computes its blocks
 * from a matrix and then applies them to coefficients. The scalar blocks, records and data sets
 * turn a field by the transposed matrix, while the lane blocks use the matrix itself, so the
 * expected values differ between them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geometric/sh_basis.h"
#include "rendering/sh/lane_sh_rotation.h"
#include "rendering/sh/sh_data_set.h"
#include "rendering/sh/sh_rotation_records.h"

namespace {

constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
// 90 degrees about the vertical (y) axis: rows x, y, z.
constexpr float kQuarterTurn[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
// A general rotation (rows x, y, z), orthonormal.
const std::vector<float> kGeneral = [] {
  // Two turns about different axes, z after x, so the matrix is not symmetric and a mix-up with
  // its transpose changes the results.
  const float a = 0.7f, b = -0.4f;
  const float rz[9] = {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1};
  const float rx[9] = {1, 0, 0, 0, std::cos(b), -std::sin(b), 0, std::sin(b), std::cos(b)};
  std::vector<float> r(9, 0.0f);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r[3 * i + j] += rz[3 * i + k] * rx[3 * k + j];
  return r;
}();

// Row-major matrix times column vector. out must not overlap v, since out[0] is written before
// v[0] is read for the later rows.
void multiply(const float* r, const float v[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = r[3 * i] * v[0] + r[3 * i + 1] * v[1] + r[3 * i + 2] * v[2];
}

// For a rotation the transpose is also the inverse.
std::vector<float> transpose(const float* r) {
  return {r[0], r[3], r[6], r[1], r[4], r[7], r[2], r[5], r[8]};
}

TEST(SHRotation, IdentityGivesIdentityBlocksOfEveryOrder) {
  kyxa::SHRotation rotation;
  rotation.computeOrder5(kIdentity);
  // Start of each order's block: order l takes (2l + 1)^2 floats, so 9, 25, 49 and 81 are added in
  // turn.
  const std::uint64_t offsets[] = {0, 9, 34, 83, 164};
  for (int l = 1; l <= 5; ++l) {
    const int size = 2 * l + 1;
    for (int i = 0; i < size * size; ++i) {
      // The diagonal of a size-wide block falls at multiples of size + 1: 0, 4 and 8 for order 1.
      ASSERT_NEAR(rotation.blocks[offsets[l - 1] + i], i % (size + 1) == 0 ? 1.0f : 0.0f, 1e-6f) << l << " " << i;
    }
  }
}

TEST(SHRotation, QuarterTurnSwapsAxesAndHasOrthogonalBlocks) {
  kyxa::SHRotation rotation;
  rotation.computeOrder2(kQuarterTurn);
  // Order-1 coefficients (y, z, x) = (0, 0, 1): an x-pointing field.
  const float in[9] = {0.5f, 0, 0, 1, 0, 0, 0, 0, 0};
  float out[9];
  rotation.applyOrder2(in, out);
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_NEAR(out[1], 0.0f, 1e-6f);
  EXPECT_NEAR(out[2], 1.0f, 1e-6f);  // x maps onto z: the transposed rotation
  EXPECT_NEAR(out[3], 0.0f, 1e-6f);
  // Skips the 9 floats of the order-1 block. The rows of the 5 x 5 block must be orthonormal, or
  // the rotation would change the energy of the order-2 coefficients.
  const float* b = rotation.blocks + 9;
  for (int i = 0; i < 5; ++i) {
    for (int j = 0; j < 5; ++j) {
      float dot = 0.0f;
      for (int k = 0; k < 5; ++k) dot += b[i * 5 + k] * b[j * 5 + k];
      ASSERT_NEAR(dot, i == j ? 1.0f : 0.0f, 1e-5f);
    }
  }
}

// Rotating the basis of a direction d gives the basis of R^T d (the blocks'
// convention), and the band-lane blocks give the basis of R d.
TEST(SHRotation, BlocksRotateTheBasisOfADirection) {
  // Unit length: 0.2304 + 0.36 + 0.4096 = 1.
  const float d[3] = {0.48f, -0.6f, 0.64f};
  float moved[3], back[3];
  const auto rt = transpose(kGeneral.data());
  multiply(rt.data(), d, back);
  multiply(kGeneral.data(), d, moved);
  std::vector<float> basis(25), expected(25), out(25);
  kyxa::evaluateSHBasis(4, d[0], d[1], d[2], basis.data());

  kyxa::SHRotation rotation;
  rotation.computeOrder4(kGeneral.data());
  rotation.applyOrder4(basis.data(), out.data());
  kyxa::evaluateSHBasis(4, back[0], back[1], back[2], expected.data());
  for (int k = 0; k < 25; ++k) EXPECT_NEAR(out[k], expected[k], 2e-5f) << k;

  kyxa::LaneSHRotation<8> lanes;
  lanes.computeOrder3(kGeneral.data());
  std::vector<float> in8(16 * 8), out8(16 * 8);
  // Every lane carries the same field scaled by lane + 1, so values leaking between lanes would
  // not match.
  for (int k = 0; k < 16; ++k)
    for (int lane = 0; lane < 8; ++lane) in8[k * 8 + lane] = basis[k] * float(lane + 1);
  lanes.apply(in8.data(), out8.data());
  lanes.applyOrder3(in8.data(), out8.data());
  kyxa::evaluateSHBasis(3, moved[0], moved[1], moved[2], expected.data());
  for (int k = 0; k < 16; ++k)
    for (int lane = 0; lane < 8; ++lane) ASSERT_NEAR(out8[k * 8 + lane], expected[k] * float(lane + 1), 1e-4f) << k;
}

TEST(LaneSHRotation, IdentityGivesIdentityBlocksInEveryLane) {
  kyxa::LaneSHRotation<12> lanes;
  lanes.computeOrder3(kIdentity);
  // Lanes are the innermost index: entry (1, 1) of the order-1 block in lane 5 is at (1 * 3 + 1) *
  // 12 + 5 = 53.
  const float* blocks[3] = {lanes.order1, lanes.order2, lanes.order3};
  for (int l = 1; l <= 3; ++l) {
    const int size = 2 * l + 1;
    for (int m = 0; m < size; ++m)
      for (int n = 0; n < size; ++n)
        for (int lane = 0; lane < 12; ++lane)
          ASSERT_NEAR(blocks[l - 1][(m * size + n) * 12 + lane], m == n ? 1.0f : 0.0f, 1e-6f);
  }
}

TEST(CoefficientRecords, EachOrderRotatesEveryRecordIntoItsStride) {
  const float in[2][36] = {{0.3f, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16},
                           {-0.2f, 0.5f, -0.5f, 0.25f, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
  // (order + 1)^2 rounded up to a multiple of 4, as 9 becomes 12 and 25 becomes 28.
  const std::uint64_t strides[6] = {4, 4, 12, 16, 28, 36};
  for (int order = 0; order <= 5; ++order) {
    // Filled with -1 so that a coefficient left unwritten stands out. The output record starts
    // with zero count and stride, which the call has to fill in.
    std::vector<float> out(2 * strides[order], -1.0f);
    kyxa::CoefficientRecords input{const_cast<float*>(&in[0][0]), 2, 36, 0}, output{out.data(), 0, 0, 0};
    kyxa::rotateCoefficientRecords[order](kGeneral.data(), input, output);
    EXPECT_EQ(output.count, 2u);
    EXPECT_EQ(output.order, std::uint64_t(order));
    ASSERT_EQ(output.stride, strides[order]);
    for (int r = 0; r < 2; ++r) {
      const float* o = out.data() + r * output.stride;
      EXPECT_EQ(o[0], in[r][0]);
      if (order == 0) continue;
      const float* R = kGeneral.data();
      // Column 1 of R, the y column, times the input in y, z, x order: the transposed rotation
      // written out by hand. The x coefficient below uses column 0.
      EXPECT_NEAR(o[1], R[4] * in[r][1] + R[7] * in[r][2] + R[1] * in[r][3], 1e-5f);
      EXPECT_NEAR(o[3], R[3] * in[r][1] + R[6] * in[r][2] + R[0] * in[r][3], 1e-5f);
      if (order < 2) continue;
      // From order 2 on, the scalar rotation serves as the reference.
      kyxa::SHRotation rotation;
      rotation.compute(order, kGeneral.data());
      float expected[36];
      rotation.apply(order, in[r], expected);
      for (int k = 0; k < (order + 1) * (order + 1); ++k) ASSERT_NEAR(o[k], expected[k], 1e-5f) << order << " " << k;
    }
  }
}

// A data set with every coefficient's floats distinct.
kyxa::SHDataSet filledSet(std::uint64_t order, std::uint64_t layout) {
  kyxa::SHDataSet set;
  set.reset(2, order);
  // Set after reset, which puts the layout back to kNone. Count, layout and length are all in
  // place before floatsPerCoefficient sizes the storage.
  set.layout = layout;
  set.length = 4;
  set.resize((order + 1) * (order + 1) * set.floatsPerCoefficient());
  for (std::uint64_t i = 0; i < set.size(); ++i) set.data()[i] = float(i % 23) - 11.0f;
  return set;
}

TEST(SHDataSet, IdentityRotationReproducesTheSetInBothLayouts) {
  // Three rows of four; the 9s in the fourth column are a translation, which must not affect the
  // result.
  const float identity[12] = {1, 0, 0, 9, 0, 1, 0, 9, 0, 0, 1, 9};
  for (std::uint64_t layout : {std::uint64_t(kyxa::SHDataSet::kRealSamples), std::uint64_t(kyxa::SHDataSet::kLaneSpectra)}) {
    for (std::uint64_t order = 0; order <= 5; ++order) {
      const auto set = filledSet(order, layout);
      kyxa::SHDataSet out;
      ASSERT_TRUE(set.rotate(identity, out));
      ASSERT_EQ(out.size(), set.size());
      EXPECT_EQ(out.order, order);
      EXPECT_EQ(out.layout, layout);
      for (std::uint64_t i = 0; i < set.size(); ++i) ASSERT_NEAR(out.data()[i], set.data()[i], 1e-5f) << order;
    }
  }
}

TEST(SHDataSet, QuarterTurnAboutZMapsXToYAndBack) {
  const float turn[12] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};
  // The transpose of turn, hence its inverse.
  const float back[12] = {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0};
  auto set = filledSet(1, kyxa::SHDataSet::kLaneSpectra);
  const std::uint64_t p = set.floatsPerCoefficient();
  kyxa::SHDataSet out, restored;
  ASSERT_TRUE(set.rotate(turn, out));
  for (std::uint64_t i = 0; i < p; ++i) {
    // Each coefficient is a run of p floats, in the order constant, y, z, x. The matrix takes the
    // x axis to +y, but coefficients follow its transpose: x = 1, y = 0 comes out as y = -1, x =
    // 0.
    const float y = set.data()[p + i], z = set.data()[2 * p + i], x = set.data()[3 * p + i];
    ASSERT_EQ(out.data()[i], set.data()[i]);
    ASSERT_NEAR(out.data()[p + i], -x, 1e-6f);
    ASSERT_NEAR(out.data()[2 * p + i], z, 1e-6f);
    ASSERT_NEAR(out.data()[3 * p + i], y, 1e-6f);
  }
  ASSERT_TRUE(out.rotate(back, restored));
  for (std::uint64_t i = 0; i < set.size(); ++i) ASSERT_NEAR(restored.data()[i], set.data()[i], 1e-5f);

  for (std::uint64_t layout : {std::uint64_t(kyxa::SHDataSet::kRealSamples), std::uint64_t(kyxa::SHDataSet::kLaneSpectra)}) {
    const auto plain = filledSet(0, layout);  // order 0: copied unchanged by any turn
    kyxa::SHDataSet copy;
    ASSERT_TRUE(plain.rotate(turn, copy));
    ASSERT_EQ(copy.size(), plain.size());
    for (std::uint64_t i = 0; i < plain.size(); ++i) ASSERT_EQ(copy.data()[i], plain.data()[i]) << layout;
  }
}

TEST(SHDataSet, RotationRefusesOrdersAboveFive) {
  auto set = filledSet(1, kyxa::SHDataSet::kRealSamples);
  // Just the order changes; the storage still has order 1's size, so the refusal has to come
  // before coefficients are read.
  set.order = 6;
  kyxa::SHDataSet out;
  EXPECT_FALSE(set.rotate(kIdentity, out));
}

}  // namespace
