/*
 * Checks the tracking conversions with hand-computed values: the joint numbering, the validity
 * checks on transforms, poses and skeletons, and the change between local and character space. The
 * validity test starts from accepted input and breaks one thing at a time, so a failed expectation
 * points at a single rule. The last test carries a two-joint skeleton through hierarchy, pose and
 * view, then feeds the view's own output back in to prove the inverse.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "tracking/body_joint_order.h"
#include "tracking/tracking_conversions.h"
#include "tracking/tracking_pose_view.h"

namespace {

constexpr kyxAvatar2Transform kIdentity{{0, 0, 0}, {0, 0, 0, 1}, {1, 1, 1}};

TEST(BodyJointOrder, MapsBodyJointsToTrackingJointTypes) {
  // Two joints inside the range, 9 and 69, have no tracking type and give -1, as does the negative
  // index; 45 to 23 and 68 to 63 show that the mapping is not the identity.
  const std::pair<int, int> cases[] = {{0, 0}, {9, -1}, {19, 19}, {45, 23}, {68, 63}, {69, -1}, {-1, -1}};
  for (const auto& [body, type] : cases) EXPECT_EQ(tracking::remapBodyJointIndex(body), type) << body;
}

TEST(BodyJointOrder, NumbersParentsBeforeTheirChildren) {
  // Joint 1 hangs from joint 2, which hangs from the root, so 2 must be numbered before 1. The
  // expected swap is its own inverse and reads the same as old-to-new or new-to-old.
  const int parents[] = {-1, 2, 0};
  EXPECT_EQ(tracking::buildBodyJointRemap(3, [&](int i) { return parents[i]; }), (std::vector<int>{0, 2, 1}));
  // A parent outside the skeleton is taken as a root.
  const int broken[] = {-1, 70};
  EXPECT_EQ(tracking::buildBodyJointRemap(2, [&](int i) { return broken[i]; }), (std::vector<int>{0, 1}));
}

TEST(TrackingChecks, TransformsPosesAndSkeletons) {
  kyxAvatar2Transform t = kIdentity;
  // The two orientations bracket the tolerance on unit length: a squared length of 1.003 is still
  // accepted and 1.005 is refused.
  const float length = std::sqrt(1.003f);
  t.orientation = {0, 0, 0, length};
  EXPECT_TRUE(tracking::isValidTrackingTransform(t));
  t.orientation = {0, 0, 0, std::sqrt(1.005f)};
  EXPECT_FALSE(tracking::isValidTrackingTransform(t));
  // Back to the identity, so that the infinite scale is the only thing left to refuse.
  t = kIdentity;
  t.scale.y = std::numeric_limits<float>::infinity();
  EXPECT_FALSE(tracking::isValidTrackingTransform(t));

  kyxAvatar2Transform transforms[1] = {kIdentity};
  kyxAvatar2TrackingPose pose{1, 0, transforms, {1.0f, 1.0f}};
  EXPECT_TRUE(tracking::isValidTrackingPose(pose));
  pose.state = 2;
  EXPECT_FALSE(tracking::isValidTrackingPose(pose));
  // The state is made valid again first; otherwise the zero scale would not be what fails the
  // check.
  pose.state = 1;
  pose.scales[1] = 0.0f;
  EXPECT_FALSE(tracking::isValidTrackingPose(pose));

  // A joint type of -1 is accepted, while 64, one past the highest type the mapping test expects,
  // is refused.
  kyxAvatar2TrackingJoint joints[2] = {{0, -1, {}}, {-1, 0, {}}};
  kyxAvatar2TrackingSkeleton skeleton{2, {0, 0, -1}, joints, {}};
  EXPECT_TRUE(tracking::isValidTrackingSkeleton(skeleton));
  joints[1].jointType = 64;
  EXPECT_FALSE(tracking::isValidTrackingSkeleton(skeleton));
  joints[1].jointType = 1;
  // A joint that names itself as its parent is refused.
  joints[0].parentIndex = 0;
  EXPECT_FALSE(tracking::isValidTrackingSkeleton(skeleton));
}

TEST(TrackingPoseView, ComposesLocalJointsIntoCharacterSpaceAndBack) {
  kyxAvatar2TrackingJoint joints[2] = {{0, -1, {}}, {1, 0, {}}};
  kyxAvatar2Transform transforms[2] = {kIdentity, kIdentity};
  const float half = std::sqrt(0.5f);
  transforms[0].position = {1, 0, 0};
  transforms[0].orientation = {0, 0, half, half};  // a quarter turn about z
  transforms[1].position = {0, 1, 0};
  kyxAvatar2TrackingSkeleton skeleton{2, {0, 0, -1}, joints, {2, 0, transforms, {1, 1}}};
  auto hierarchy = tracking::createHierarchyFromSkeleton(skeleton, "test", {"Root", "Hips"});
  ASSERT_TRUE(hierarchy);
  EXPECT_EQ(hierarchy->indexer.getRetargetJointIndex(1), 1);
  auto pose = tracking::createPoseFromTrackingPose(skeleton.restPose, hierarchy);

  tracking::TrackingPoseView view;
  const kyxAvatar2TrackingPoseView& local = view.update(*pose);
  ASSERT_EQ(local.jointCount, 2u);
  // The root's quarter turn takes the child's (0, 1, 0) to (-1, 0, 0), and the root's position (1,
  // 0, 0) brings it to the origin.
  EXPECT_NEAR(local.characterTransforms[1].position.x, 0.0f, 1e-6f);
  EXPECT_NEAR(local.characterTransforms[1].position.y, 0.0f, 1e-6f);
  EXPECT_EQ(local.parentIndices[1], 0);

  // The same joints given in character space come back as the local ones.
  transforms[1] = local.characterTransforms[1];
  // State 1 marks the transforms as character space, where 0 meant local. The root needs no
  // change, as its transform is the same in both.
  skeleton.restPose.state = 1;
  tracking::updatePoseFromTrackingPose(*pose, skeleton.restPose);
  // The pose was rewritten after the view last read it, so the view is told before it is asked
  // again.
  view.markStale();
  const kyxAvatar2TrackingPoseView& character = view.update(*pose);
  // Back from the origin: less the root's position it is (-1, 0, 0), and the inverse quarter turn
  // gives (0, 1, 0). The turn the child took from the root cancels, which leaves w at 1.
  EXPECT_NEAR(character.localTransforms[1].position.y, 1.0f, 1e-5f);
  EXPECT_NEAR(character.localTransforms[1].orientation.w, 1.0f, 1e-5f);
}

}  // namespace
