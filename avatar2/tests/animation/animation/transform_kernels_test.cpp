/*
 * Checks the vectorised transform kernels against the plain one-at-a-time functions, which serve
 * as the reference. Seeded random transforms feed both sides, for blending runs, blending whole
 * poses and composing parent with child. Translation and scale must agree to the bit in the kernel
 * comparisons, while blended rotations are allowed an error of 1e-6 against the reference.
 * Composition is held to bit equality throughout.
 */
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/transform_kernels.h"
#include "core/math/quaternion.h"

namespace {

// Comparing bytes is stricter than operator==: 0.0 and -0.0 count as different, so a kernel that
// changes only the sign of a zero fails.
bool sameBits(const glm::vec4& a, const glm::vec4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool sameBits(const glm::quat& a, const glm::quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Random unit rotations; every fourth lies close to the one before it (the slerp's
// small-angle and linear cases), and half of them are negated (the shorter-arc flip).
struct RandomTransforms {
  // The fixed seed gives each test the same sequence on every run, so a failing round number can
  // be reproduced.
  std::mt19937 random{2024};
  std::uniform_real_distribution<float> unit{-1.0f, 1.0f};

  glm::quat rotation() {
    const glm::quat q = math::quat(unit(random), unit(random), unit(random), unit(random));
    // A quaternion of almost no length has no dependable direction to normalise, so the identity
    // (w first in glm) takes its place.
    return glm::length(q) > 0.01f ? glm::normalize(q) : glm::quat(1, 0, 0, 0);
  }
  math::Transform transform(float scaleSpread) {
    math::Transform t;
    t.rotation = rotation();
    t.translation = glm::vec4(unit(random), unit(random), unit(random), 1.0f) * glm::vec4(3, 3, 3, 1);
    t.scale = glm::vec4(1.0f + scaleSpread * unit(random), 1.0f + scaleSpread * unit(random),
                        1.0f + scaleSpread * unit(random), 1.0f);
    return t;
  }
  math::Transform near(const math::Transform& base, float angle) {
    // Only the rotation ends up near base; translation and scale are freshly drawn.
    math::Transform t = transform(0.5f);
    // Adding 2 to z keeps z at 1 or more, so normalize never gets a zero vector.
    const glm::vec3 axis = glm::normalize(glm::vec3(unit(random), unit(random), unit(random)) + glm::vec3(0, 0, 2));
    t.rotation = glm::normalize(base.rotation * glm::angleAxis(angle * unit(random), axis));
    return t;
  }
};

// Runs of 12: eight and four at a time where AVX2 serves, four at a time elsewhere.
TEST(TransformKernels, BlendRunMatchesBlendTransforms) {
  RandomTransforms make;
  std::uniform_real_distribution<float> weight(0.0f, 1.0f);
  const float angles[] = {1e-7f, 1e-4f, 1e-2f, 0.5f};
  constexpr std::size_t kRun = 12;
  float worst = 0.0f;
  for (int round = 0; round < 10000; ++round) {
    math::Transform a[kRun], b[kRun], out[kRun];
    float weights[kRun];
    for (std::size_t k = 0; k < kRun; ++k) {
      a[k] = make.transform(0.5f);
      // Pairs 3, 7 and 11 get rotations that differ by at most the round's angle, which cycles
      // from 1e-7 to 0.5 radians.
      b[k] = k % 4 == 3 ? make.near(a[k], angles[round % 4]) : make.transform(0.5f);
      // Negation keeps the orientation but flips the sign of the dot product between a and b, so
      // both signs occur for the nearly equal pairs too.
      if (round % 2 == 1) b[k].rotation = -b[k].rotation;
      // Every seventh round uses weights of exactly 0 and 1 in turn, end points that the random
      // draw would hardly ever hit.
      weights[k] = round % 7 == 0 ? static_cast<float>(k % 2) : weight(make.random);
    }
    // With step 0 the kernel reads weights[0] for the whole run; with step 1, pair 5 reads
    // weights[5]. The reference below picks its weight by the same k * step.
    const std::size_t step = round % 3 == 0 ? 0 : 1;  // one weight for all, or one each
    animation::kernels::blendRun(a, b, weights, step, out, kRun);
    for (std::size_t k = 0; k < kRun; ++k) {
      const math::Transform expected = animation::blendTransforms(a[k], b[k], weights[k * step]);
      ASSERT_TRUE(sameBits(out[k].translation, expected.translation)) << round;
      ASSERT_TRUE(sameBits(out[k].scale, expected.scale)) << round;
      // The largest rotation error is gathered over all rounds and judged once after the loop,
      // whereas a translation or scale mismatch stops the test at its round.
      for (int c = 0; c < 4; ++c) worst = std::max(worst, std::fabs(out[k].rotation[c] - expected.rotation[c]));
    }
  }
  EXPECT_LE(worst, 1e-6f);
}

TEST(TransformKernels, BlendRunInPlaceAndWeightRange) {
  RandomTransforms make;
  math::Transform a[12], b[12];
  float weights[12];
  for (int k = 0; k < 12; ++k) {
    a[k] = make.transform(0.2f);
    b[k] = make.transform(0.2f);
    // Dividing by 11 makes the twelve weights run from 0 to 1 with both ends included.
    weights[k] = static_cast<float>(k) / 11.0f;
  }
  math::Transform expected[12];
  animation::kernels::blendRun(a, b, weights, 1, expected, 12);
  // The output now overlies the first input, so a kernel has to load a group before it stores that
  // group. The separate result must be computed first, as this call overwrites a.
  animation::kernels::blendRun(a, b, weights, 1, a, 12);
  for (int k = 0; k < 12; ++k) {
    EXPECT_TRUE(sameBits(a[k].rotation, expected[k].rotation)) << k;
    EXPECT_TRUE(sameBits(a[k].translation, expected[k].translation)) << k;
  }

  // Eight at a time (AVX2) and four at a time (SSE) give the same bits.
  math::Transform byFour[8];
  // The same eight pairs go through as two runs of four and then as one run of eight. By now a is
  // only an output buffer.
  animation::kernels::blendRun(b, expected, weights, 1, byFour, 4);
  animation::kernels::blendRun(b + 4, expected + 4, weights + 4, 1, byFour + 4, 4);
  animation::kernels::blendRun(b, expected, weights, 1, a, 8);
  for (int k = 0; k < 8; ++k) EXPECT_TRUE(sameBits(a[k].rotation, byFour[k].rotation)) << k;

  // One weight above the range, one below it and one NaN, each in a different lane. NaN fails
  // ordinary range comparisons both ways, so it needs a case of its own.
  const float outside[][4] = {{0, 0, 0, 1.5f}, {-0.1f, 0, 0, 0}, {0, NAN, 0, 0}};
  for (const auto& w : outside) EXPECT_FALSE(animation::kernels::weightsInUnitRange(w));
}

// Poses of 14 joints: runs of fully set groups of four go through the kernels, the rest
// joint by joint; both give blendTransforms' values and the same flags, out apart or in place.
TEST(TransformKernels, PoseBlendsMatchTheirJointByJointForm) {
  RandomTransforms make;
  constexpr std::int32_t kJoints = 14;
  // Joint 9 is missing on the left and joint 12 on the right. Groups 0-3 and 4-7 are therefore
  // fully set, group 8-11 is broken by joint 9, and joints 12 and 13 do not fill a group.
  const std::vector<std::uint8_t> leftSet = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1};
  const std::vector<std::uint8_t> rightSet = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
  float weights[kJoints];
  // Joint 5 gets a weight outside 0 to 1 in the middle of a fully set group. The per-joint blend
  // must still give what blendTransforms gives for 1.5.
  for (int j = 0; j < kJoints; ++j) weights[j] = j == 5 ? 1.5f : static_cast<float>(j) / kJoints;
  for (const bool perJoint : {false, true}) {
    for (const bool inPlace : {false, true}) {
      animation::Pose left(kJoints, 0), right(kJoints, 0), out(kJoints, 0);
      for (int j = 0; j < kJoints; ++j) {
        left.jointTransforms[j] = make.transform(0.3f);
        right.jointTransforms[j] = make.transform(0.3f);
      }
      left.setMask.jointMask = leftSet;
      right.setMask.jointMask = rightSet;
      // The copy is taken before the blend because in place the target is left itself, and the
      // expected values need the old inputs.
      const animation::Pose original = left;
      animation::Pose& target = inPlace ? left : out;
      ASSERT_TRUE(perJoint ? animation::blendPosesPerJoint(left, right, target, weights, 0.0f)
                           : animation::blendPoses(left, right, target, 0.3f));
      for (std::size_t j = 0; j < kJoints; ++j) {
        const float w = perJoint ? weights[j] : 0.3f;
        // A joint set on one side only is taken over unblended, whatever its weight: joint 9 comes
        // from the right and joint 12 from the left. Either way it counts as set in the result.
        math::Transform expected = rightSet[j] ? right.jointTransforms[j] : original.jointTransforms[j];
        if (leftSet[j] && rightSet[j])
          expected = animation::blendTransforms(original.jointTransforms[j], right.jointTransforms[j], w);
        EXPECT_EQ(target.setMask.jointMask[j], 1) << j;
        EXPECT_TRUE(sameBits(target.jointTransforms[j].translation, expected.translation)) << j;
        for (int c = 0; c < 4; ++c)
          EXPECT_NEAR(target.jointTransforms[j].rotation[c], expected.rotation[c], 1e-6f) << j << " " << perJoint;
      }
    }
  }
}

TEST(TransformKernels, ComposeLanesMatchComposeBitForBit) {
  RandomTransforms make;
  for (int round = 0; round < 20000; ++round) {
    const math::Transform parent = make.transform(0.8f);
    math::Transform child = make.transform(0.8f);
    // Unnormalised and zero child rotations: renormalised, or the identity.
    if (round % 5 == 0) child.rotation = child.rotation * 1.7f;
    // Where both conditions hold, as in round 0, the zero rotation wins because it is assigned
    // last.
    if (round % 97 == 0) child.rotation = glm::quat(0, 0, 0, 0);
    math::Transform expected = parent.compose(child);
    math::Transform composed;
    // This first comparison is against the rotation just as compose returns it; normalising is
    // checked separately below.
    animation::kernels::storeComposed(animation::kernels::composeLanes(parent, child), composed, false);
    ASSERT_TRUE(sameBits(composed.rotation, expected.rotation)) << round;
    ASSERT_TRUE(sameBits(composed.translation, expected.translation)) << round;
    ASSERT_TRUE(sameBits(composed.scale, expected.scale)) << round;
    // Only the rotation of the reference changes here, so translation and scale from
    // composeNormalized must still equal those of plain compose.
    expected.rotation = animation::normalizedOrIdentity(expected.rotation);
    const math::Transform out = animation::kernels::composeNormalized(parent, child);
    ASSERT_TRUE(sameBits(out.rotation, expected.rotation)) << round;
    ASSERT_TRUE(sameBits(out.translation, expected.translation)) << round;
    ASSERT_TRUE(sameBits(out.scale, expected.scale)) << round;
  }
}

}  // namespace
