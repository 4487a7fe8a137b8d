/*
 * Drives the hand integration frame by frame with hand input that is first tracked and then lost,
 * and checks what it reports for wrists, finger rotations, flags and weight. The state lives in
 * the integration object and builds up over the calls to updateFromHandInput, so the number of
 * frames run before each check matters. A last test feeds skeletons instead and reads back the arm
 * length derived from them.
 */
#include "bodyapi/quillet_integration.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using KYXBody::KYXBodyQuilletIntegration;

constexpr int32_t kSystem = 3;
// At 90 frames per second the frame counts below translate directly into time: 90 frames are one
// second.
constexpr float kStep = 1.0f / 90.0f;

kyxBodyTransform at(float x, float y, float z) { return {{x, y, z}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}}; }

// A head 1.6 m up looking along -z, both hands tracked at the given offset from it.
kyxBodyHandTrackingInput handsAt(float dx, float dy, float dz) {
  kyxBodyHandTrackingInput in{};
  in.head = at(0.0f, 1.6f, 0.0f);
  in.headValid = 1;
  in.leftWrist = at(-dx, 1.6f + dy, dz);
  in.rightWrist = at(dx, 1.6f + dy, dz);
  // Element 3 is w, so each joint starts as the identity rotation; the zero-initialised record
  // would otherwise hold quaternions of length zero.
  for (int j = 0; j < kyxBodyHandJointCount; ++j) in.leftJoints[j][3] = in.rightJoints[j][3] = 1.0f;
  in.leftHandPresent = in.rightHandPresent = in.leftJointsPresent = in.rightJointsPresent = 1;
  in.handScale = 1.0f;
  return in;
}

// Clears just the presence flags. The wrist and joint values stay in the record, so the
// integration has to go by the flags to notice the loss.
kyxBodyHandTrackingInput lost(kyxBodyHandTrackingInput in) {
  in.leftHandPresent = in.rightHandPresent = in.leftJointsPresent = in.rightJointsPresent = 0;
  return in;
}

void run(KYXBodyQuilletIntegration& integration, const kyxBodyHandTrackingInput& in, int frames) {
  for (int i = 0; i < frames; ++i) integration.updateFromHandInput(in, kSystem, kStep);
}

TEST(QuilletIntegration, LostHandsFallToTheRestPoseBelowTheShoulders) {
  KYXBodyQuilletIntegration integration;
  const kyxBodyHandTrackingInput tracked = handsAt(0.3f, -0.4f, -0.3f);
  run(integration, tracked, 10);
  EXPECT_FALSE(integration.isHandSynthetic(0));
  EXPECT_FALSE(integration.isHandHidden(0));
  kyxBodyTransform wrist;
  integration.getWristPose(wrist, 0, kSystem);
  EXPECT_NEAR(wrist.position[0], -0.3f, 1e-5f);

  run(integration, lost(tracked), 1);  // the last pose holds
  EXPECT_TRUE(integration.isHandSynthetic(0));
  EXPECT_FALSE(integration.isHandHidden(0));
  integration.getWristPose(wrist, 1, kSystem);
  // The held height is the tracked one: 1.6 - 0.4 = 1.2.
  EXPECT_NEAR(wrist.position[1], 1.2f, 1e-5f);

  run(integration, lost(tracked), 2 * 90 + 12);  // two seconds, then ten frames of filtering
  EXPECT_TRUE(integration.isHandHidden(0));
  EXPECT_TRUE(integration.getHandPoseSynthesis().animators[0].animating);
  // One second is 90 frames, and two more leave a margin for rounding in the summed time steps.
  run(integration, lost(tracked), 92);  // the one-second fall is over
  // Without a skeleton the arm is 1 m and the shoulders sit at the head.
  const float expected[2][3] = {{-0.1f, 0.6f, 0.0f}, {0.1f, 0.6f, 0.0f}};
  // The hands hang one arm length below the head, 1.6 - 1.0 = 0.6, and 0.1 to either side of it.
  for (int h = 0; h < 2; ++h) {
    integration.getWristPose(wrist, h, kSystem);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(wrist.position[i], expected[h][i], 1e-4f) << h << i;
    EXPECT_TRUE(integration.isHandHidden(h));
  }
}

TEST(QuilletIntegration, WeightFadesWithTheSynthesisedHandsDistance) {
  // Hand tracking: the fade runs from 0.4 to 0.6 of the 2.5 m reach.
  struct Case {
    float distance, weight;
  };
  // The fade spans 0.4 * 2.5 = 1.0 m to 0.6 * 2.5 = 1.5 m. At 1.25 m it is halfway, (0.998 + 0.25)
  // / 2 = 0.624; nearer and farther cases sit at the two end weights.
  const Case cases[] = {{0.5f, 0.998f}, {1.25f, 0.624f}, {2.0f, 0.25f}};
  for (const Case& c : cases) {
    // A fresh object for each case keeps the pose history of one distance out of the next.
    KYXBodyQuilletIntegration integration;
    const kyxBodyHandTrackingInput tracked = handsAt(0.0f, 0.0f, -c.distance);
    run(integration, tracked, 5);
    // While the hands are tracked, distance has no effect on the weight.
    EXPECT_FLOAT_EQ(integration.getHandFlags(0.998f, 0.25f).weight, 0.998f) << "tracked";
    // One lost frame makes the hands synthetic while they still hold the last pose, so the
    // distance is still the one set by the case.
    run(integration, lost(tracked), 1);
    const KYXBody::QuilletHandFlags flags = integration.getHandFlags(0.998f, 0.25f);
    EXPECT_EQ(flags.synthetic[0], 1);
    EXPECT_NEAR(flags.weight, c.weight, 1e-4f) << c.distance;
  }
}

TEST(QuilletIntegration, HiddenHandsFingersFadeToTheReference) {
  KYXBodyQuilletIntegration integration;
  kyxBodyHandTrackingInput tracked = handsAt(0.3f, -0.4f, -0.3f);
  for (int j = 0; j < kyxBodyHandJointCount; ++j) {
    // Sine and cosine of 0.3 make a turn of 0.6 radians about x, easy to tell from the identity.
    tracked.leftJoints[j][0] = std::sin(0.3f);
    tracked.leftJoints[j][3] = std::cos(0.3f);
  }
  float rotations[34][4];
  // Room for two hands of 17 joints, four floats each; the last member is the distance between
  // rows in bytes.
  const KYXBody::StridedRotations out{rotations[0], 34, sizeof rotations[0]};
  run(integration, tracked, 5);
  ASSERT_EQ(integration.getHandJointRotations(out, kSystem), 34u);
  EXPECT_NEAR(rotations[0][0], std::sin(0.3f), 1e-5f);  // system 3: unchanged
  // Room for one hand is too little: the result is 0, not a partial count.
  EXPECT_EQ(integration.getHandJointRotations({rotations[0], 17, sizeof rotations[0]}, kSystem), 0u);

  run(integration, lost(tracked), 2 * 90 + 12 + 92);
  ASSERT_EQ(integration.getHandJointRotations(out, kSystem), 34u);
  EXPECT_GT(std::fabs(rotations[0][0] - std::sin(0.3f)), 0.05f);  // no longer the tracked rotation
  float once[34][4];
  run(integration, lost(tracked), 1);
  integration.getHandJointRotations({once[0], 34, sizeof once[0]}, kSystem);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(once[0][i], rotations[0][i], 1e-5f);  // settled
}

TEST(QuilletIntegration, SkeletonSetsTheArmLengthOnlyWhenItChanges) {
  KYXBodyQuilletIntegration integration;
  kyxBodySkeleton skeleton{};
  for (int k = 0; k < 16; ++k) {
    skeleton.joints[k].parent = k == 0 ? -1 : k == 10 ? 9 : k == 11 ? 10 : 0;
    skeleton.joints[k].transform = at(0.0f, 0.0f, 0.0f);
  }
  // The arm is the sum of the two offsets along the chain 9, 10, 11: 0.3 + 0.25 = 0.55.
  skeleton.joints[10].transform = at(0.3f, 0.0f, 0.0f);
  skeleton.joints[11].transform = at(0.25f, 0.0f, 0.0f);
  const kyxBodyTransform identity = at(0.0f, 0.0f, 0.0f);
  integration.SetSkeleton(skeleton, 4, identity, kSystem);
  EXPECT_EQ(integration.getSkeletonChangeCount(), 4u);
  EXPECT_NEAR(integration.getHandPoseSynthesis().categorization.settings().armLength, 0.55f, 1e-6f);
  // The same numbers are now read in system 0, so 0.55 means centimetres, and the new count goes
  // in with them.
  integration.SetSkeleton(skeleton, 5, identity, 0);  // centimetres: 0.0055 m
  EXPECT_NEAR(integration.getHandPoseSynthesis().categorization.settings().armLength, 0.0055f, 1e-6f);
  // A configuration change keeps the measured arm length.
  integration.setConfig(KYXBody::QuilletSyntheticPoseConfig{});
  EXPECT_NEAR(integration.getHandPoseSynthesis().categorization.settings().armLength, 0.0055f, 1e-6f);
}

}  // namespace
