/*
 * Exercises the arithmetic on poses: weighted and per-joint blends, additive differences and their
 * application, inversion, space conversion, masks and the quaternion helpers beneath them. A pose
 * carries values plus a mask of which entries are set, and most cases turn on what happens when
 * only one side sets an entry. Small cases use a four-joint fixture with results that can be
 * worked out by hand. Long cases feed generated poses through the batched code and compare bytes
 * with a plain formula or with blendTransforms, for separate outputs and for outputs that alias
 * the left input.
 */
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/hierarchy_mask.h"
#include "animation/pose_operations.h"
#include "animation/vector_rotation.h"
#include "test_rigs.h"

namespace {

using animation::Pose;
using animation::PoseSpace;
using animation_test::at;
using animation_test::near;
using animation_test::smallRig;

// The masks cover each case once: joint 0 is set on the left only, joint 1 on both sides, joint 2
// on the right only and joint 3 on neither. Float 0 is set on both sides and float 1 on the right
// only. Gtest builds a new fixture for each test, so tests may change the poses freely.
struct PoseOperations : ::testing::Test {
  std::shared_ptr<animation::Hierarchy> rig = smallRig();
  Pose left{rig};
  Pose right{rig};
  Pose out{rig};

  void SetUp() override {
    left.setMask.jointMask = {1, 1, 0, 0};
    left.jointTransforms[1] = at(0, 0, 0);
    left.setMask.floatMask = {1, 0};
    left.floatValues = {2.0f, 0.0f};
    right.setMask.jointMask = {0, 1, 1, 0};
    right.jointTransforms[1] = at(4, 0, 0);
    right.jointTransforms[2] = at(0, 8, 0);
    right.setMask.floatMask = {1, 1};
    right.floatValues = {4.0f, 9.0f};
  }
};

TEST_F(PoseOperations, BlendsSetEntriesByWeight) {
  // Joint 1 moves from x = 0 towards 4 by a quarter, giving 1, and float 0 goes from 2 towards 4,
  // giving 2.5. Joint 2 and float 1 exist on the right only, so they are taken whole and not
  // scaled by the weight.
  ASSERT_TRUE(animation::blendPoses(left, right, out, 0.25f));
  EXPECT_TRUE(near(out.jointTransforms[1], at(1, 0, 0)));
  EXPECT_TRUE(near(out.jointTransforms[2], at(0, 8, 0)));
  EXPECT_EQ(out.setMask.jointMask, (std::vector<std::uint8_t>{1, 1, 1, 0}));
  EXPECT_FLOAT_EQ(out.floatValues[0], 2.5f);
  EXPECT_FLOAT_EQ(out.floatValues[1], 9.0f);

  // A NaN weight counts as 0, which leaves joint 1 at the left value instead of spreading NaN
  // through the pose.
  ASSERT_TRUE(animation::blendPoses(left, right, out, NAN));
  EXPECT_TRUE(near(out.jointTransforms[1], at(0, 0, 0)));
}

TEST_F(PoseOperations, InPlaceBlendNearOneCopiesTheRightPose) {
  right.jointTransforms[1].rotation = math::quat(0, 0.7071068f, 0, 0.7071068f);
  // A true blend at 0.9995 would put x at 3.998, far outside the 1e-6 tolerance, so passing needs
  // the copy path. The output is also the left input here, so that path must still merge the masks
  // correctly.
  ASSERT_TRUE(animation::blendPoses(left, right, left, 0.9995f));
  EXPECT_TRUE(near(left.jointTransforms[1], right.jointTransforms[1], 1e-6f));
  EXPECT_EQ(left.setMask.jointMask, (std::vector<std::uint8_t>{1, 1, 1, 0}));
}

TEST_F(PoseOperations, RefusesAdditiveAndMismatchedPoses) {
  // Three joints against the rig's four: differing sizes are refused.
  Pose other(3, 2);
  EXPECT_FALSE(animation::blendPoses(left, other, out, 0.5f));
  right.additive = true;
  EXPECT_FALSE(animation::blendPoses(left, right, out, 0.5f));
  EXPECT_FALSE(animation::blendPosesPerJoint(left, right, out, nullptr, 0.5f));
  // Clearing the flag turns the refusal round: the plain blends reject an additive right side,
  // while blendAdditive requires one.
  right.additive = false;
  EXPECT_FALSE(animation::blendAdditive(left, right, out, 1.0f));
  EXPECT_FALSE(animation::makeAdditive(left, other, out));
  EXPECT_FALSE(out.additive) << "a refused difference must not mark out additive";
}

TEST_F(PoseOperations, PerJointWeights) {
  const float weights[4] = {0, 0.5f, 0, 0};
  // Joint 1 uses its own weight, 0.5, and lands at x = 2. The last argument weights the floats, so
  // at 1.0 float 0 takes the right value, 4.
  ASSERT_TRUE(animation::blendPosesPerJoint(left, right, out, weights, 1.0f));
  EXPECT_TRUE(near(out.jointTransforms[1], at(2, 0, 0)));
  EXPECT_FLOAT_EQ(out.floatValues[0], 4.0f);
}

TEST_F(PoseOperations, AdditiveDifferencesRoundTrip) {
  right.setMask.jointMask = {0, 1, 0, 0};
  right.jointTransforms[1] = at(4, 0, 0, math::quat(0, 0, 0.7071068f, 0.7071068f));
  Pose delta(rig);
  // The first argument is the full pose and the second the base, so adding the result onto the
  // same base at weight 1 has to give the full pose back. Joint 0 is set in the base only and
  // passes through, which is why the rebuilt mask has two bits.
  ASSERT_TRUE(animation::makeAdditive(right, left, delta));
  EXPECT_TRUE(delta.additive);
  Pose rebuilt(rig);
  ASSERT_TRUE(animation::blendAdditive(left, delta, rebuilt, 1.0f));
  EXPECT_TRUE(near(rebuilt.jointTransforms[1], right.jointTransforms[1]));
  EXPECT_EQ(rebuilt.setMask.jointMask, (std::vector<std::uint8_t>{1, 1, 0, 0}));

  Pose self(rig);
  ASSERT_TRUE(animation::makeAdditive(left, left, self));
  EXPECT_TRUE(near(self.jointTransforms[1], math::Transform::identity()));
}

TEST_F(PoseOperations, AdditiveOntoUnsetJointsDependsOnTheBase) {
  Pose delta(rig);
  delta.makeAdditiveIdentity();
  delta.jointTransforms[3] = at(0, 2, 0);
  // Joint 3 has a delta but no base value. On an ordinary pose there is nothing to add to, so it
  // stays unset. An additive base counts the absent value as identity, so the delta enters at half
  // strength: y = 2 becomes 1.
  ASSERT_TRUE(animation::blendAdditive(left, delta, out, 0.5f));
  EXPECT_EQ(out.setMask.jointMask[3], 0);
  left.additive = true;
  ASSERT_TRUE(animation::blendAdditive(left, delta, out, 0.5f));
  EXPECT_EQ(out.setMask.jointMask[3], 1);
  EXPECT_TRUE(near(out.jointTransforms[3], at(0, 1, 0)));
  EXPECT_TRUE(out.additive);
}

// The additive blends of a pose longer than the blends' batches of joints, the current
// and the legacy combination, in place and not, masked and not, with weights inside and
// outside [0, 1]: every joint is the per-joint formula with glm::slerp, every float its
// weighted sum, bit for bit.
TEST(AdditiveBlends, LongPosesKeepThePerJointFormulasBits) {
  constexpr std::size_t kJoints = 150;
  constexpr std::size_t kFloats = 40;
  std::vector<std::string> joints;
  std::vector<std::string> floats;
  for (std::size_t f = 0; f < kFloats; ++f) floats.push_back("f" + std::to_string(f));
  std::vector<std::int32_t> parents;
  for (std::size_t j = 0; j < kJoints; ++j) {
    joints.push_back("j" + std::to_string(j));
    // Joint 0 gets -1 and each later joint hangs on the one before, so the rig is a single chain
    // with parents ahead of children.
    parents.push_back(static_cast<std::int32_t>(j) - 1);
  }
  auto rig = animation::Hierarchy::create("long", 1, joints, floats, parents,
                                          std::vector<math::Transform>(kJoints, math::Transform::identity()),
                                          PoseSpace::Local);
  std::uint32_t state = 777u;
  // A linear congruential generator that relies on unsigned wraparound. The fixed seed repeats the
  // same data on each run, and the shift drops the low bits, which have short periods when the
  // modulus is a power of two.
  const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
  // Maps 0..2000 onto -1..1 in steps of a thousandth, so a draw of 1500 gives 0.5.
  const auto unit = [&] { return static_cast<float>(next() % 2001) / 1000.0f - 1.0f; };
  // C++ leaves the order in which the arguments draw their numbers open, so the values may differ
  // between compilers. That does no harm, as results and expectations are both worked out from the
  // stored transforms.
  const auto transform = [&] {
    math::Transform t =
        at(4.0f * unit(), unit(), 2.0f * unit(), glm::normalize(math::quat(unit(), unit(), unit(), unit())));
    // x spans 0..2 and z spans -0.5..1.5, so zero and negative scales occur as well.
    t.scale = glm::vec4(1.0f + unit(), 1.0f, 0.5f + unit(), 1.0f);
    return t;
  };
  const glm::quat identity(1.0f, 0.0f, 0.0f, 0.0f);
  // The two combinations differ in turn order and in scale. For a base scale of 2, a delta scale
  // of 3 and w = 0.5, the current form gives ((3 - 1) * 0.5 + 1) * 2 = 4 and the legacy form 0.5 *
  // 3 + 2 = 3.5. A null base means the weighted delta stands alone. Keep the operations in this
  // order, since regrouping them can change the rounding and the comparison is on bytes.
  const auto expected = [&](const math::Transform* base, const math::Transform& delta, float w, bool legacy) {
    math::Transform t;
    const glm::quat turn = glm::slerp(identity, delta.rotation, w);
    const glm::vec3 d(delta.translation);
    const glm::vec3 s(delta.scale);
    t.rotation = base == nullptr ? turn : legacy ? turn * base->rotation : base->rotation * turn;
    t.translation = glm::vec4(base == nullptr ? w * d : w * d + glm::vec3(base->translation), 1.0f);
    const glm::vec3 scaled = legacy ? w * s : (s - 1.0f) * w + 1.0f;
    t.scale = glm::vec4(
        base == nullptr ? scaled : legacy ? scaled + glm::vec3(base->scale) : scaled * glm::vec3(base->scale), 1.0f);
    return t;
  };
  const float weights[] = {0.3f, 1.0f, 0.0f, -0.5f, 2.5f, NAN};
  // The settings repeat after 24 rounds, so 48 rounds run each twice on fresh data. Round 7, for
  // example, is legacy, in place and unmasked, with weight 1 and a left pose that is not additive.
  // Odd rounds are legacy and so draw only the weights 1, -0.5 and NaN, while even rounds draw
  // 0.3, 0 and 2.5.
  for (int round = 0; round < 48; ++round) {
    const bool legacy = round % 2 == 1;
    const bool inPlace = round % 4 >= 2;
    // The legacy function takes no mask, so only rounds of the current form can be masked.
    const bool masked = !legacy && round % 8 >= 4;
    const float weight = weights[round % 6];
    Pose left(rig);
    Pose right(rig);
    Pose out(rig);
    animation::PoseMask mask(static_cast<std::int32_t>(kJoints), static_cast<std::int32_t>(kFloats));
    left.additive = round % 3 == 0;
    right.additive = true;
    for (std::size_t j = 0; j < kJoints; ++j) {
      left.jointTransforms[j] = transform();
      // About one delta in five is the identity, where glm::slerp meets two equal quaternions and
      // falls back to a linear mix.
      right.jointTransforms[j] = next() % 5 == 0 ? math::Transform::identity() : transform();
      // The output starts with random values and mask bits, so the expectations can tell an entry
      // that was left alone from one that was rewritten.
      out.jointTransforms[j] = transform();
      left.setMask.jointMask[j] = static_cast<std::uint8_t>(next() % 3 != 0);
      right.setMask.jointMask[j] = static_cast<std::uint8_t>(next() % 4 != 0);
      out.setMask.jointMask[j] = static_cast<std::uint8_t>(next() % 2);
      mask.jointMask[j] = static_cast<std::uint8_t>(next() % 3 != 0);
    }
    for (std::size_t f = 0; f < kFloats; ++f) {
      left.floatValues[f] = unit();
      right.floatValues[f] = unit();
      out.floatValues[f] = unit();
      left.setMask.floatMask[f] = static_cast<std::uint8_t>(next() % 3 != 0);
      right.setMask.floatMask[f] = static_cast<std::uint8_t>(next() % 4 != 0);
      out.setMask.floatMask[f] = static_cast<std::uint8_t>(next() % 2);
      mask.floatMask[f] = static_cast<std::uint8_t>(next() % 3 != 0);
    }
    // Both copies must be taken before the call, because in place the target is the left pose and
    // its inputs are overwritten.
    const Pose before = left;
    const Pose outBefore = out;
    Pose& target = inPlace ? left : out;
    const bool done = legacy ? animation::blendAdditiveLegacy(left, right, target, weight)
                             : animation::blendAdditive(left, right, target, weight, masked ? &mask : nullptr);
    ASSERT_TRUE(done);
    const float w = std::isnan(weight) ? 0.0f : weight;
    for (std::size_t j = 0; j < kJoints; ++j) {
      const bool set = before.setMask.jointMask[j] != 0;
      const bool included = (!masked || mask.jointMask[j] != 0) && right.setMask.jointMask[j] != 0;
      // Start from what the target held, then replace it in the cases where the blend writes.
      math::Transform want = inPlace ? before.jointTransforms[j] : outBefore.jointTransforms[j];
      std::uint8_t wantSet = inPlace ? before.setMask.jointMask[j] : outBefore.setMask.jointMask[j];
      // A delta is applied where it is set and let through by the mask, provided there is
      // something to add it to: a set left joint, or an additive left pose.
      if (included && (before.additive || set)) {
        want = expected(set ? &before.jointTransforms[j] : nullptr, right.jointTransforms[j], w, legacy);
        wantSet = 1;
      } else if (!inPlace) {
        // For a separate output, an included joint without a base gets its bit cleared but keeps
        // its old transform bytes. An excluded joint takes over the left bit, and the left
        // transform too if that bit is set. In place neither step is needed, as the target already
        // holds the left values.
        wantSet = included ? 0 : before.setMask.jointMask[j];
        if (!included && set) want = before.jointTransforms[j];
      }
      EXPECT_EQ(target.setMask.jointMask[j], wantSet) << "round " << round << " joint " << j;
      // A byte comparison is stricter than ==: it tells 0.0 from -0.0 and accepts a NaN only with
      // the same bits.
      EXPECT_EQ(std::memcmp(&target.jointTransforms[j], &want, sizeof(math::Transform)), 0)
          << "round " << round << " joint " << j;
    }
    for (std::size_t f = 0; f < kFloats; ++f) {
      const bool set = before.setMask.floatMask[f] != 0;
      const bool included = (!masked || mask.floatMask[f] != 0) && right.setMask.floatMask[f] != 0;
      float want = inPlace ? before.floatValues[f] : outBefore.floatValues[f];
      std::uint8_t wantSet = inPlace ? before.setMask.floatMask[f] : outBefore.setMask.floatMask[f];
      if (included && (before.additive || set)) {
        // The weight is not clamped: with w = 2.5, a delta of 0.4 on a base of -0.2 gives 0.8.
        want = w * right.floatValues[f] + (set ? before.floatValues[f] : 0.0f);
        wantSet = 1;
      } else if (!inPlace) {
        wantSet = included ? 0 : before.setMask.floatMask[f];
        if (!included && set) want = before.floatValues[f];
      }
      EXPECT_EQ(target.setMask.floatMask[f], wantSet) << "round " << round << " float " << f;
      EXPECT_EQ(std::memcmp(&target.floatValues[f], &want, sizeof(float)), 0) << "round " << round << " float " << f;
    }
    // Mismatches within a round are all reported, then the test stops, so one broken case does not
    // flood the log with later rounds.
    ASSERT_FALSE(::testing::Test::HasFailure()) << "round " << round;
  }
}

// Blends of long poses whose joints all fall outside the vector runs (a weight outside
// [0, 1] in every group of four), one weight for all and one a joint, in place and not:
// each joint set on both sides is blendTransforms' result bit for bit, the others the
// side's that is set (the left one's when neither is).
TEST(JointBlends, LongPosesOutsideTheRunsKeepBlendTransformsBits) {
  constexpr std::size_t kJoints = 150;
  std::vector<std::string> joints;
  std::vector<std::int32_t> parents;
  for (std::size_t j = 0; j < kJoints; ++j) {
    joints.push_back("j" + std::to_string(j));
    parents.push_back(static_cast<std::int32_t>(j) - 1);
  }
  auto rig = animation::Hierarchy::create("long", 1, joints, {}, parents,
                                          std::vector<math::Transform>(kJoints, math::Transform::identity()),
                                          PoseSpace::Local);
  std::uint32_t state = 4242u;
  const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
  const auto unit = [&] { return static_cast<float>(next() % 2001) / 1000.0f - 1.0f; };
  const auto transform = [&] {
    math::Transform t = at(unit(), 2.0f * unit(), unit(), glm::normalize(math::quat(unit(), unit(), unit(), unit())));
    t.scale = glm::vec4(1.0f + unit(), 1.0f, 1.0f, 1.0f);
    return t;
  };
  for (int round = 0; round < 16; ++round) {
    const bool inPlace = round % 2 == 1;
    const bool perJoint = round % 4 >= 2;
    Pose left(rig);
    Pose right(rig);
    Pose out(rig);
    std::vector<float> weights(kJoints);
    for (std::size_t j = 0; j < kJoints; ++j) {
      left.jointTransforms[j] = transform();
      // About one joint in five has equal sides, which puts identical rotations through the blend.
      right.jointTransforms[j] = next() % 5 == 0 ? left.jointTransforms[j] : transform();
      out.jointTransforms[j] = transform();
      left.setMask.jointMask[j] = static_cast<std::uint8_t>(next() % 4 != 0);
      right.setMask.jointMask[j] = static_cast<std::uint8_t>(next() % 4 != 0);
      // Joints 0, 4, 8 and so on get 1.5 and the rest a weight in 0..1, so each group of four from
      // joint 0 holds one weight out of range. The last two joints, 148 and 149, do not fill a
      // group. Giving those joints a weight in range would let the vector runs take groups and
      // break the exact comparison.
      weights[j] = j % 4 == 0 ? 1.5f : 0.5f * (unit() + 1.0f);
    }
    // Both values lie outside [0, 1], which keeps a uniform blend out of the vector runs for all
    // joints.
    const float uniform = round % 8 >= 4 ? -0.25f : -1.5f;
    const Pose before = left;
    Pose& target = inPlace ? left : out;
    ASSERT_TRUE(perJoint ? animation::blendPosesPerJoint(left, right, target, weights.data(), 0.5f)
                         : animation::blendPoses(left, right, target, uniform));
    for (std::size_t j = 0; j < kJoints; ++j) {
      const bool l = before.setMask.jointMask[j] != 0;
      const bool r = right.setMask.jointMask[j] != 0;
      const float w = perJoint ? weights[j] : uniform;
      // With neither side set, the output still receives the left transform while its mask bit is
      // 0. The additive blends differ here, as they can leave the output's old bytes in place.
      const math::Transform want =
          l && r ? animation::blendTransforms(before.jointTransforms[j], right.jointTransforms[j], w)
          : r    ? right.jointTransforms[j]
                 : before.jointTransforms[j];
      EXPECT_EQ(std::memcmp(&target.jointTransforms[j], &want, sizeof(math::Transform)), 0)
          << "round " << round << " joint " << j;
      EXPECT_EQ(target.setMask.jointMask[j], (l || r) ? 1 : 0) << "round " << round << " joint " << j;
    }
    ASSERT_FALSE(::testing::Test::HasFailure()) << "round " << round;
  }
}

// A clip's interpolated joints of every count up to 40, masked and not: where the vector
// runs do not take them (the last count % 4 with a fraction in [0, 1], all with one
// outside), each is blendTransforms' result bit for bit.
TEST(InterpolatedWrites, JointsOutsideTheRunsKeepBlendTransformsBits) {
  std::uint32_t state = 99u;
  const auto next = [&] { return (state = state * 1664525u + 1013904223u) >> 8; };
  const auto unit = [&] { return static_cast<float>(next() % 2001) / 1000.0f - 1.0f; };
  const auto transform = [&] {
    math::Transform t = at(unit(), 3.0f * unit(), unit(), glm::normalize(math::quat(unit(), unit(), unit(), unit())));
    t.scale = glm::vec4(1.0f + unit(), 1.0f, 1.0f, 1.0f);
    return t;
  };
  const float fractions[] = {0.3f, 0.0f, 1.0f, -0.25f, 1.7f};
  // Starting at 0 covers empty lists, where a.data() and b.data() may be null.
  for (std::size_t count = 0; count <= 40; ++count) {
    for (const float fraction : fractions) {
      for (const bool masked : {false, true}) {
        std::vector<std::int32_t> joints;
        std::vector<math::Transform> a, b;
        animation::PoseMask mask(static_cast<std::int32_t>(2 * count), 0);
        for (std::size_t e = 0; e < count; ++e) {
          // Entries name the odd joints in falling order: a count of 3 gives 5, 3, 1. Entry number
          // and joint number thus differ, so code that mixed up the two would write to the wrong
          // place.
          joints.push_back(static_cast<std::int32_t>(2 * count - 1 - 2 * e));
          a.push_back(transform());
          b.push_back(next() % 4 == 0 ? a.back() : transform());
          mask.jointMask[2 * e] = 1;
          mask.jointMask[2 * e + 1] = static_cast<std::uint8_t>(next() % 2);
        }
        // A recognisable value that must survive wherever the mask forbids a write.
        const math::Transform untouched = at(7, 7, 7);
        std::vector<math::Transform> pose(2 * count, untouched);
        animation::writeInterpolatedTransformsByIndex(joints, a.data(), b.data(), fraction, pose,
                                                      masked ? &mask : nullptr);
        const bool inRange = fraction >= 0.0f && fraction <= 1.0f;
        // With a fraction in range only the tail is compared bit for bit: a count of 10 starts at
        // entry 8 and covers 8 and 9. With a fraction of -0.25 or 1.7 the comparison starts at
        // entry 0.
        for (std::size_t e = inRange ? count - count % 4 : 0; e < count; ++e) {
          const auto j = static_cast<std::size_t>(joints[e]);
          const math::Transform want =
              masked && mask.jointMask[j] == 0 ? untouched : animation::blendTransforms(a[e], b[e], fraction);
          EXPECT_EQ(std::memcmp(&pose[j], &want, sizeof(math::Transform)), 0)
              << "count " << count << " fraction " << fraction << " masked " << masked << " entry " << e;
        }
      }
    }
  }
}

TEST_F(PoseOperations, DifferenceClampsTinyBaseScales) {
  left.jointTransforms[1].scale = glm::vec4(0.0f, -0.001f, 2.0f, 1.0f);
  right.jointTransforms[1].scale = glm::vec4(1.0f, 1.0f, 1.0f, 1.0f);
  // Scales are divided by the base, so a base too near zero is pushed out to 0.01 with its sign
  // kept: 1 / 0.01 = 100 and 1 / -0.01 = -100. A base of exactly 0 counts as positive, and 2 is
  // large enough to divide as it is.
  ASSERT_TRUE(animation::makeAdditive(right, left, out));
  EXPECT_FLOAT_EQ(out.jointTransforms[1].scale.x, 100.0f);
  EXPECT_FLOAT_EQ(out.jointTransforms[1].scale.y, -100.0f);
  EXPECT_FLOAT_EQ(out.jointTransforms[1].scale.z, 0.5f);
}

TEST_F(PoseOperations, InvertsAdditivePoses) {
  Pose identity(rig);
  identity.makeAdditiveIdentity();
  // With the flag cleared, the identity serves as an ordinary base with its joints set, so the
  // difference from it equals the right pose itself. Composing that pose with the inverse must
  // then cancel out.
  identity.additive = false;
  right.jointTransforms[1] = at(1, 2, 3, math::quat(0, 0.6f, 0, 0.8f));
  Pose delta(rig);
  ASSERT_TRUE(animation::makeAdditive(right, identity, delta));
  Pose inverse(rig);
  ASSERT_TRUE(inverse.invertAdditive(delta));
  EXPECT_TRUE(near(right.jointTransforms[1].compose(inverse.jointTransforms[1]), math::Transform::identity()));
  EXPECT_FALSE(inverse.invertAdditive(right));
}

TEST_F(PoseOperations, JointTransformsInCharacterAndWorldSpace) {
  Pose empty(rig);
  EXPECT_TRUE(near(animation::getCharacterSpaceJointTransform(empty, 2), rig->getRestCharacterSpaceTransform(2)));
  // Index 4 is one past the last joint and yields identity, while the unset joint 2 above falls
  // back to its rest transform.
  EXPECT_TRUE(near(animation::getCharacterSpaceJointTransform(empty, 4), math::Transform::identity()));
  // Joint 2 is unset in the left pose, so in local space it has no world transform. Once the pose
  // is in character space, as below, the stored value is returned even though the mask bit is
  // still 0.
  EXPECT_FALSE(animation::getWorldSpaceJointTransform(left, 2).has_value());
  auto world = animation::getWorldSpaceJointTransform(left, 1);
  ASSERT_TRUE(world.has_value());
  EXPECT_TRUE(near(*world, left.jointTransforms[0].compose(left.jointTransforms[1])));
  left.space = PoseSpace::Character;
  EXPECT_TRUE(near(*animation::getWorldSpaceJointTransform(left, 2), left.jointTransforms[2]));
}

TEST_F(PoseOperations, CompletesACharacterSpacePose) {
  Pose local(rig);
  local.resetToDefault();
  Pose character(rig);
  // A root's local transform is also its character-space one, so it can be copied directly. The
  // other joints are then filled in from their parents and the local pose.
  character.jointTransforms[0] = local.jointTransforms[0];
  character.setMask.jointMask = {1, 0, 0, 0};
  animation::completeCharacterSpacePose(character, local, nullptr, nullptr);
  for (int j = 1; j < 4; ++j) {
    EXPECT_TRUE(near(character.jointTransforms[static_cast<std::size_t>(j)], rig->getRestCharacterSpaceTransform(j)));
  }
}

TEST(Masks, IntersectOverlapInvertAndZero) {
  // The 7s show whether an output was written: masks of unequal length are refused before any
  // entry changes.
  std::vector<std::uint8_t> a{1, 0, 1}, b{1, 1, 0}, out(3, 7), shorter(2, 7);
  bool any = false;
  EXPECT_TRUE(animation::intersectMasks(a, b, out, &any));
  EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 0, 0}));
  EXPECT_TRUE(any);
  EXPECT_FALSE(animation::intersectMasks(a, b, shorter));
  EXPECT_EQ(shorter, (std::vector<std::uint8_t>(2, 7)));
  EXPECT_TRUE(animation::masksOverlap(a, b));
  EXPECT_FALSE(animation::masksOverlap({}, {}));

  animation::PoseMask mask({1, 0}, {0, 1});
  // After inverting, the joint mask is {0, 1}, so only joint 1 is zeroed. Its scale becomes 0 with
  // w kept at 1, and the pose then marks that joint as set.
  mask.invert();
  EXPECT_EQ(mask.jointMask, (std::vector<std::uint8_t>{0, 1}));
  Pose pose(2, 2);
  ASSERT_TRUE(mask.setZeroEntries(pose));
  EXPECT_EQ(pose.jointTransforms[1].scale, glm::vec4(0, 0, 0, 1));
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>{0, 1}));
  EXPECT_FALSE(animation::PoseMask(3, 2).setZeroEntries(pose));
}

TEST(Masks, HierarchyMaskWithAncestors) {
  auto rig = animation::getRtRigHierarchy();
  // The unknown joint name is skipped without failing the mask. The wrist, joint 17, brings in its
  // chain of parents up to the root.
  auto mask = animation::makeHierarchyMask(*rig, "arm", {"RTRig_L_Wrist", "unknown"}, {"face_jawDrop"}, true);
  std::vector<int> included;
  for (std::size_t j = 0; j < mask->mask->jointMask.size(); ++j) {
    if (mask->mask->jointMask[j] != 0) included.push_back(static_cast<int>(j));
  }
  EXPECT_EQ(included, (std::vector<int>{0, 2, 5, 8, 11, 14, 17}));
  EXPECT_EQ(mask->mask->floatMask[static_cast<std::size_t>(rig->findFloatIndex("face_jawDrop"))], 1);
  EXPECT_EQ(mask->hierarchyName, "StaticRuntimeRig");
}

TEST(QuaternionChecks, UnitLengthWithinTolerance) {
  // The limit lies between lengths 1.0019 and 1.003, which leaves room for rounding drift in
  // stored rotations.
  EXPECT_TRUE(animation::isNormalizedQuaternion(math::quat(0, 0, 0, 1.0019f)));
  EXPECT_FALSE(animation::isNormalizedQuaternion(math::quat(0, 0, 0, 1.003f)));
  EXPECT_FALSE(animation::isFiniteVector4(0, INFINITY, 0, 1));
}

TEST(VectorRotation, TurnsOneDirectionOntoAnother) {
  const glm::vec3 x(1, 0, 0), y(0, 2, 0), fallback(0, 0, 1);
  // The inputs need not have unit length. Parallel vectors give the exact identity, and opposite
  // ones, which fix no axis of their own, make a half turn about the fallback, here z.
  const glm::quat same = animation::rotationBetweenVectors(x, x * 3.0f, fallback);
  EXPECT_EQ(same, math::quat(0, 0, 0, 1));
  const glm::quat quarter = animation::rotationBetweenVectors(x, y, fallback);
  const glm::vec3 turned = math::rotateVector(quarter, x);
  EXPECT_NEAR(turned.y, 1.0f, 1e-6f);
  const glm::quat half = animation::rotationBetweenVectors(x, -x, fallback);
  EXPECT_FLOAT_EQ(half.z, 1.0f);
  EXPECT_NEAR(half.w, 0.0f, 1e-7f);
}

}  // namespace
