/*
 * Tests clip sampling by phase and by frame, validation with its repairs, the builder that sorts
 * tracks into constant and varying, and tag interpolation. The clip tests start from one small
 * clip whose moving values rise evenly with the frame, so expected results can be worked out by
 * hand. A test that changes a count has to resize the matching arrays too, unless it wants isValid
 * to fail.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "animation/clip.h"
#include "animation/clip_builder.h"
#include "animation/pose.h"
#include "animation/tagged_clip.h"
#include "test_rigs.h"

namespace {

using animation::Clip;
using animation::Pose;
using animation_test::at;
using animation_test::near;
using animation_test::smallRig;

// Joint 1 moves along x over three frames, joint 3 stays; float 1 rises from 0 to 2.
Clip movingClip() {
  // Varying tracks hold one entry per index and frame, here 1 x 3 for the joint and for the float.
  // The flags must agree with the index lists: joints 1 and 3 and float 1 have tracks.
  Clip clip;
  clip.name = "move";
  clip.numJoints = 4;
  clip.numFloats = 2;
  clip.numFrames = 3;
  clip.frameTime = 0.5f;
  clip.jointFlags = {0, 1, 0, 1};
  clip.floatFlags = {0, 1};
  clip.constantJointIndices = {3};
  clip.constantJointTransforms = {at(0, 0, 5)};
  clip.varyingJointIndices = {1};
  clip.varyingJointTransforms = {at(0, 0, 0), at(1, 0, 0), at(2, 0, 0)};
  clip.varyingFloatIndices = {1};
  clip.varyingFloatValues = {0.0f, 1.0f, 2.0f};
  return clip;
}

TEST(Clip, SamplesByPhaseAndFrame) {
  Clip clip = movingClip();
  ASSERT_TRUE(clip.isValid());
  // Three frames enclose two intervals of 0.5, which makes a duration of 1.
  EXPECT_FLOAT_EQ(clip.duration(), 1.0f);
  EXPECT_FLOAT_EQ(clip.inverseDuration(), 1.0f);
  Pose pose(4, 2);
  // Phase 0.75 of two intervals is frame 1.5, halfway between x = 1 and x = 2.
  ASSERT_TRUE(clip.sample(0.75f, pose));
  EXPECT_TRUE(near(pose.jointTransforms[1], at(1.5f, 0, 0)));
  EXPECT_TRUE(near(pose.jointTransforms[3], at(0, 0, 5)));
  EXPECT_FLOAT_EQ(pose.floatValues[1], 1.5f);
  EXPECT_EQ(pose.setMask.jointMask, clip.jointFlags);
  ASSERT_TRUE(clip.sample(1.0f, pose));
  EXPECT_TRUE(near(pose.jointTransforms[1], at(2, 0, 0)));
  ASSERT_TRUE(clip.sampleFrame(1, pose));
  EXPECT_FLOAT_EQ(pose.floatValues[1], 1.0f);
}

TEST(Clip, RefusesBadPhasesFramesAndPoses) {
  Clip clip = movingClip();
  Pose pose(4, 2);
  // Phases just outside 0 to 1 are refused, not clamped; 1.0000001f rounds to the next float above
  // 1.
  for (float phase : {1.0000001f, -0.0000001f, NAN}) EXPECT_FALSE(clip.sample(phase, pose)) << phase;
  for (int frame : {-1, 3}) EXPECT_FALSE(clip.sampleFrame(frame, pose)) << frame;
  Pose wrong(3, 2);
  // This bit is a marker: it must survive the refused call, which shows that a pose with 3 joints
  // instead of 4 keeps its mask.
  wrong.setMask.jointMask[0] = 1;
  EXPECT_FALSE(clip.sample(0.5f, wrong));
  EXPECT_EQ(wrong.setMask.jointMask[0], 1);
}

TEST(Clip, MaskSharingNothingClearsThePose) {
  Clip clip = movingClip();
  clip.additive = 1;
  // The mask selects joints 0 and 2 and float 0, none of which the clip has a track for.
  animation::PoseMask unrelated({1, 0, 1, 0}, {1, 0});
  Pose pose(4, 2);
  pose.setMask.jointMask = {1, 1, 1, 1};
  pose.additive = true;
  EXPECT_FALSE(clip.sample(0.5f, pose, &unrelated));
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>(4, 0)));
  EXPECT_FALSE(pose.additive);
  pose.setMask.jointMask = {1, 1, 1, 1};
  // For the same empty overlap sampleFrame returns true where sample returned false, but both
  // clear the mask.
  EXPECT_TRUE(clip.sampleFrame(0, pose, &unrelated));
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>(4, 0)));

  animation::PoseMask some({0, 1, 0, 0}, {0, 0});
  // Only joint 1 is in both the mask and the clip, so joint 3 stays unset although the clip has
  // it.
  ASSERT_TRUE(clip.sample(0.0f, pose, &some));
  EXPECT_EQ(pose.setMask.jointMask, (std::vector<std::uint8_t>{0, 1, 0, 0}));
  EXPECT_TRUE(pose.additive);
}

TEST(Clip, OneFrameAndNoFrames) {
  Clip clip = movingClip();
  clip.numFrames = 1;
  clip.varyingJointTransforms.resize(1);
  clip.varyingFloatValues.resize(1);
  // A single frame has no interval, so the inverse of its zero duration is defined as 0, and phase
  // 0.6 still gives that frame.
  EXPECT_FLOAT_EQ(clip.inverseDuration(), 0.0f);
  Pose pose(4, 2);
  ASSERT_TRUE(clip.sample(0.6f, pose));
  EXPECT_TRUE(near(pose.jointTransforms[1], at(0, 0, 0)));
  clip.numFrames = 0;
  clip.varyingJointTransforms.clear();
  clip.varyingFloatValues.clear();
  EXPECT_TRUE(clip.sample(0.6f, pose));
  // Without frames even index 0 is out of range, while sampling by phase succeeds.
  EXPECT_FALSE(clip.sampleFrame(0, pose));
}

TEST(Clip, ValidationRepairsTransformsAndChecksCounts) {
  Clip clip = movingClip();
  clip.constantJointTransforms[0].scale = glm::vec4(NAN, 0.00001f, -2.0f, 1.0f);
  clip.varyingJointTransforms[0].rotation = math::quat(0, 0, 0, 0);
  // isValid changes the clip while checking it: a NaN scale becomes 1, a tiny one is raised to
  // 1/8192, a negative one loses its sign, and a zero rotation becomes the identity.
  EXPECT_TRUE(clip.isValid());
  EXPECT_EQ(clip.constantJointTransforms[0].scale, glm::vec4(1.0f, 0.0001220703125f, 2.0f, 1.0f));
  EXPECT_TRUE(near(clip.varyingJointTransforms[0], at(0, 0, 0)));

  Clip shortClip = movingClip();
  shortClip.varyingJointTransforms.pop_back();
  EXPECT_FALSE(shortClip.isValid());
  Clip badIndex = movingClip();
  // With two floats the valid indices are 0 and 1.
  badIndex.varyingFloatIndices = {2};
  EXPECT_FALSE(badIndex.isValid());
}

TEST(ClipBuilder, SplitsStillAndMovingTracks) {
  auto rig = smallRig();
  animation::ClipBuilder builder("built", rig, false, true, 0.1f);
  Pose pose(rig);
  pose.resetToDefault();
  for (int frame = 0; frame < 3; ++frame) {
    pose.jointTransforms[2].translation.x = static_cast<float>(frame);
    // A deviation of 1e-5 must still count as constant and 2e-5 as varying, which pins the
    // builder's float tolerance between them.
    pose.floatValues[0] = frame == 1 ? 1e-5f : 0.0f;
    pose.floatValues[1] = frame == 1 ? 2e-5f : 0.0f;
    builder.addFrame(pose);
  }
  auto clip = builder.build();
  ASSERT_TRUE(clip->isValid());
  EXPECT_EQ(clip->numFrames, 3);
  EXPECT_EQ(clip->varyingJointIndices, (std::vector<std::int32_t>{2}));
  EXPECT_EQ(clip->constantJointIndices, (std::vector<std::int32_t>{0, 1, 3}));
  EXPECT_EQ(clip->constantFloatIndices, (std::vector<std::int32_t>{0}));
  EXPECT_EQ(clip->varyingFloatIndices, (std::vector<std::int32_t>{1}));
  EXPECT_EQ(clip->hierarchyName, "small");
  Pose sampled(rig);
  ASSERT_TRUE(clip->sample(0.5f, sampled));
  EXPECT_FLOAT_EQ(sampled.jointTransforms[2].translation.x, 1.0f);

  // The recorded frames survive build, so a second build can apply a mask to them. It keeps only
  // joint 2, the moving one, which leaves no constant joints.
  builder.setMask(animation::PoseMask({0, 0, 1, 0}, {0, 0}));
  auto masked = builder.build();
  EXPECT_TRUE(masked->isValid());
  EXPECT_TRUE(masked->constantJointIndices.empty());
}

TEST(TaggedClip, InterpolatesTagsByPhase) {
  animation::TaggedClip tags;
  std::unordered_map<std::uint64_t, float> values;
  EXPECT_TRUE(tags.sampleTags(0.5f, values));
  EXPECT_TRUE(values.empty());
  tags.numSamples = 3;
  tags.tagIds = {7, 9};
  // Values are stored sample by sample with one entry per tag, so tag 9 runs 10, 20, 30. Phase
  // 0.25 of two intervals is sample 0.5, which gives 15.
  tags.values = {0, 10, 1, 20, 2, 30};
  ASSERT_TRUE(tags.sampleTags(0.25f, values));
  EXPECT_FLOAT_EQ(values[7], 0.5f);
  EXPECT_FLOAT_EQ(values[9], 15.0f);
  EXPECT_FALSE(tags.sampleTags(NAN, values));
  tags.values.pop_back();
  // Three samples of two tags need six values, and five are left.
  EXPECT_FALSE(tags.sampleTags(1.0f, values));
}

}  // namespace
