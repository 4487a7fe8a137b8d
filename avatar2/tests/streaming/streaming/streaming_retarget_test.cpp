/*
 * Tests which retargeter is chosen for a stream's skeleton and a receiver's skeleton, and what it
 * writes to the output pose. The fixture registers the sender's package, loads the receiver's, and
 * keeps both hierarchy ids for the choice. A frame is written to the retargeter's source pose,
 * then retarget carries it to the output. When the source pose is the output pose itself, nothing
 * has to be carried. Other cases copy joints by name or pass through the rig resolver, and a last
 * test covers blending two poses.
 */
#include <gtest/gtest.h>

#include "../../support/rig_assets.h"
#include "streaming/streaming_retarget.h"
#include "streaming_fixture.h"

namespace {

using avatar::streaming::createStreamingRetarget;
using avatar::streaming::interpolatePoses;
using avatar::streaming::StreamingError;
using namespace streaming_test;

// Joints A, B, C where the last is sent at full detail only.
std::vector<std::uint8_t> fullDetailOnlyC() {
  return buildEncoding({{{"A"}, {}, {1, 0, 0}, {{0, 2, 4, 2}, {1, 2, 4, 2}}},
                        {{"B"}, {}, {1, 0, 0}, {{0, 2, 4, 2}, {1, 2, 4, 2}}},
                        {{"C"}, {}, {1, 0, 0}, {{0, 2, 4, 2}}}});
}

// Hierarchies of different versions are different skeletons; equal name and version
// count as the same one.
class StreamingRetargetChoice : public StreamingRuntimeTest {
 protected:
  // The receiver animates `target`; `source` is the sender's skeleton, registered too.
  void receive(const std::shared_ptr<animation::Hierarchy>& source, const std::shared_ptr<animation::Hierarchy>& target,
               const std::vector<std::uint8_t>& encoding) {
    // The sender's encoding is fixed; the `encoding` argument belongs to the receiver's package
    // alone.
    const auto sent = package(source, floatEncoding({"A", "B", "C"}));
    // The receiver does not load the sender's package, so its packing has to be registered by
    // hand.
    streaming().registerPackings(*sent);
    receiver_ = &entityWith(0, package(target, encoding));
    // These are the ids of the hierarchy items, not of the collections that hold them.
    sourceId_ = sent->getItemsOfType<asset::ModelAnimationHierarchy>()[0]->assetId();
    targetId_ = receiver_->getComponent<animation::AssetsComponent>()->hierarchyItem()->assetId();
  }
  std::unique_ptr<avatar::streaming::IStreamingRetarget> choose(bool fullDetail) {
    // Needs an earlier receive(), which sets the receiver and both ids. Calling it apart from
    // receive() lets a test change the rig resolver in between.
    return createStreamingRetarget(streaming(), *receiver_, sourceId_, targetId_, fullDetail);
  }
  std::unique_ptr<avatar::streaming::IStreamingRetarget> choose(const std::shared_ptr<animation::Hierarchy>& source,
                                                                const std::shared_ptr<animation::Hierarchy>& target,
                                                                bool fullDetail,
                                                                const std::vector<std::uint8_t>& encoding) {
    receive(source, target, encoding);
    return choose(fullDetail);
  }
  bool isNoop(avatar::streaming::IStreamingRetarget& retargeter) {
    // Compares addresses, not values: a retargeter with nothing to do hands out the entity's
    // output pose as its source pose, so frames land there directly.
    return &retargeter.sourcePose() == &outputPose(*receiver_);
  }
  entities::AnimationOutputDataComponent& output() {
    return *receiver_->getComponent<entities::AnimationOutputDataComponent>();
  }
  // As a runtime-rig receiver: its rig resolver maps poses of `rig` onto the avatar's
  // own skeleton, which its output pose is of.
  void resolveRig(const std::shared_ptr<const animation::Hierarchy>& rig) {
    // The output pose now has another skeleton than the stream, so a frame can no longer land in
    // it as it is.
    output().setHierarchy(avatar_);
    auto* resolver = receiver_->getComponent<runtime_rig::resolver::RigResolverComponent>();
    resolver->setUseRuntimeRig(true);
    const auto assets = std::make_shared<test_support::RigAssets>();
    resolver->setAssetResolver(assets);
    resolver->setHierarchies(rig, avatar_, *assets);
    // A fatal assertion in a helper leaves only the helper; the calling test goes on after it.
    ASSERT_TRUE(resolver->isRigResolved());
  }

  // Null until receive() runs, and replaced by a new entity on each further call.
  avatar::Entity* receiver_ = nullptr;
  std::uint32_t sourceId_ = 0;
  std::uint32_t targetId_ = 0;
  const std::shared_ptr<const animation::Hierarchy> avatar_ = test_support::avatarSkeleton();
};

// The joints the built-in runtime-rig retargeter reads; it places the avatar's root at
// the first one's position.
const std::vector<std::string> kRigJoints{"RTRig_Root", "RTRig_L_Eye", "RTRig_R_Eye"};

// Makes a chain in which each joint's parent is the one before it: three joints get the parents
// -1, 0, 1. All rest transforms are identity except the x of `joint`, which must be a valid index.
std::shared_ptr<animation::Hierarchy> withRestX(std::vector<std::string> joints, std::size_t joint, float x) {
  std::vector<std::int32_t> parents;
  for (std::size_t i = 0; i < joints.size(); ++i) parents.push_back(static_cast<std::int32_t>(i) - 1);
  std::vector<math::Transform> rest(joints.size(), math::Transform::identity());
  rest[joint].translation.x = x;
  // The names are moved away here, so the parents and rest transforms are sized from them
  // beforehand.
  return animation::Hierarchy::create("rest", 1, std::move(joints), {}, std::move(parents), std::move(rest),
                                      animation::PoseSpace::Local);
}

TEST_F(StreamingRetargetChoice, TheSameSkeletonLandsInTheOutputPose) {
  auto rig = buildHierarchy({"A", "B"});
  auto retargeter = choose(rig, rig, true, floatEncoding({"A", "B"}));
  // Source and target are the same hierarchy, and retarget still has to report success.
  EXPECT_TRUE(isNoop(*retargeter));
  EXPECT_TRUE(retargeter->retarget(*receiver_->getComponent<entities::AnimationOutputDataComponent>()));
}

TEST_F(StreamingRetargetChoice, TheSameSkeletonGoesThroughAReadyRigResolverOntoTheAvatar) {
  auto rig = buildHierarchy(kRigJoints);
  receive(rig, rig, floatEncoding(kRigJoints));
  resolveRig(rig);
  auto retargeter = choose(true);
  ASSERT_FALSE(isNoop(*retargeter));
  // The source pose has the rig's three joints while the output has the avatar's, so the two sizes
  // tell which skeleton each pose is of.
  ASSERT_EQ(retargeter->sourcePose().jointTransforms.size(), kRigJoints.size());
  retargeter->sourcePose().jointTransforms[0].translation.x = 0.25f;
  ASSERT_TRUE(retargeter->retarget(output()));
  ASSERT_EQ(outputPose(*receiver_).jointTransforms.size(), avatar_->getJointCount());
  // The root's x of 0.25 arrives unchanged, which shows the frame went through the resolver.
  EXPECT_FLOAT_EQ(outputPose(*receiver_).jointTransforms[0].translation.x, 0.25f);
}

// A runtime-rig entity that only plays streams back has nothing that resolves its rig
// from its assets: a stream of the runtime rig resolves it, so the frames reach the
// avatar's skeleton instead of being refused by its output pose.
TEST_F(StreamingRetargetChoice, TheSameSkeletonResolvesTheRigOfARuntimeRigEntityThatOnlyPlaysBack) {
  auto rig = buildHierarchy(kRigJoints);
  receive(rig, rig, floatEncoding(kRigJoints));
  // Done by hand instead of through resolveRig(), which would resolve the rig and leave nothing to
  // test.
  output().setHierarchy(avatar_);
  auto* resolver = receiver_->getComponent<runtime_rig::resolver::RigResolverComponent>();
  resolver->setUseRuntimeRig(true);
  ASSERT_FALSE(resolver->isRigResolved());
  auto retargeter = choose(true);
  ASSERT_FALSE(isNoop(*retargeter));
  // Choosing the retargeter resolved the rig as a side effect; nothing else happened since the
  // check above.
  EXPECT_TRUE(resolver->isRigResolved());
  ASSERT_EQ(retargeter->sourcePose().jointTransforms.size(), kRigJoints.size());
  retargeter->sourcePose().jointTransforms[0].translation.x = 0.25f;
  ASSERT_TRUE(retargeter->retarget(output()));
  ASSERT_EQ(outputPose(*receiver_).jointTransforms.size(), avatar_->getJointCount());
  EXPECT_FLOAT_EQ(outputPose(*receiver_).jointTransforms[0].translation.x, 0.25f);
}

// Without the runtime rig, or with an output pose of the streamed skeleton itself, the
// frame still lands in the output pose as it is.
TEST_F(StreamingRetargetChoice, TheSameSkeletonLeavesTheRigAloneWhenItHasNothingToCarry) {
  auto rig = buildHierarchy(kRigJoints);
  receive(rig, rig, floatEncoding(kRigJoints));
  auto* resolver = receiver_->getComponent<runtime_rig::resolver::RigResolverComponent>();
  resolver->setUseRuntimeRig(true);
  // Loading the package gave the output pose the streamed rig, so even with the runtime rig on
  // there is nothing to map.
  EXPECT_TRUE(isNoop(*choose(true))) << "the output pose is of the streamed skeleton";
  resolver->setUseRuntimeRig(false);
  output().setHierarchy(avatar_);
  EXPECT_TRUE(isNoop(*choose(true))) << "the entity does not use the runtime rig";
  // Neither choice may resolve the rig on the way.
  EXPECT_FALSE(resolver->isRigResolved());
}

TEST_F(StreamingRetargetChoice, AJointByJointCopyFeedsAReadyRigResolverAPoseOfItsOwnSkeleton) {
  // Version 2 makes this a different skeleton from the sender's, which leads to the joint copy
  // instead of the same-skeleton path.
  auto rig = buildHierarchy(kRigJoints, {}, 2);
  receive(buildHierarchy({"RTRig_Root", "RTRig_L_Eye"}), rig, floatEncoding(kRigJoints));
  auto retargeter = choose(true);
  ASSERT_FALSE(isNoop(*retargeter));
  // Resolved only after the choice, so the retargeter has to notice a resolver that becomes ready
  // later.
  resolveRig(rig);
  retargeter->sourcePose().jointTransforms[0].translation.x = 0.5f;
  // Writing the pairs by index straight into the avatar's pose would put this 7 on the avatar's
  // second joint, which the last check rules out.
  retargeter->sourcePose().jointTransforms[1].translation.x = 7.0f;
  ASSERT_TRUE(retargeter->retarget(output()));
  EXPECT_FLOAT_EQ(outputPose(*receiver_).jointTransforms[0].translation.x, 0.5f);
  EXPECT_EQ(outputPose(*receiver_).jointTransforms[1].translation, avatar_->defaultPose->jointTransforms[1].translation)
      << "the pairs name joints of the rig, not of the avatar";
}

TEST_F(StreamingRetargetChoice, ARenamedJointLeavesNoJointByJointCopy) {
  // A and C match, but the sender's B has no partner in the receiver. That one gap rules out the
  // copy as a whole, and the choice falls back to the output pose.
  auto retargeter = choose(buildHierarchy({"A", "B", "C"}), buildHierarchy({"A", "X", "C"}, {}, 2), true,
                           floatEncoding({"A", "X", "C"}));
  EXPECT_TRUE(isNoop(*retargeter)) << "no retargeting information either";
}

TEST_F(StreamingRetargetChoice, SharedJointsAreCopiedAndTheRestKept) {
  // The receiver has one joint more than the sender. Unlike an unmatched sender joint, C does not
  // prevent the copy.
  auto retargeter = choose(buildHierarchy({"A", "B"}, {"p", "q"}), buildHierarchy({"A", "B", "C"}, {"q"}, 2), true,
                           floatEncoding({"A", "B", "C"}));
  ASSERT_FALSE(isNoop(*retargeter));
  animation::Pose& own = retargeter->sourcePose();
  own.jointTransforms[1].translation.x = 4.0f;
  own.floatValues[0] = 7.0f;
  // The sender's channels are p = 7 and q = 9. The receiver has q alone, at index 0, so a copy by
  // index would wrongly give 7.
  own.floatValues[1] = 9.0f;
  animation::Pose& out = outputPose(*receiver_);
  // A marker on the joint the sender lacks, to show that retarget leaves it alone.
  out.jointTransforms[2].translation.x = -1.0f;
  ASSERT_TRUE(retargeter->retarget(*receiver_->getComponent<entities::AnimationOutputDataComponent>()));
  EXPECT_EQ(out.jointTransforms[1].translation.x, 4.0f);
  EXPECT_EQ(out.jointTransforms[2].translation.x, -1.0f);
  EXPECT_EQ(out.floatValues[0], 9.0f) << "only the channel of the same name";
}

TEST_F(StreamingRetargetChoice, AJointNotSentAtReducedDetailIsNotRequired) {
  auto source = buildHierarchy({"A", "B", "C"});
  auto target = withRestX({"A", "B", "C"}, 2, 0.5f);
  // The receiver's encoding sends C at level 0 only. At reduced detail C's differing rest pose
  // therefore does not matter, and A and B are enough for the copy.
  EXPECT_FALSE(isNoop(*choose(source, target, false, fullDetailOnlyC())));
  // At full detail C takes part and cannot be paired. This call also makes a new receiver, the one
  // isNoop then compares with.
  EXPECT_TRUE(isNoop(*choose(source, target, true, fullDetailOnlyC()))) << "C's rest poses differ";
}

TEST_F(StreamingRetargetChoice, ARestRotationOneUlpOffHasNoPair) {
  auto source = buildHierarchy({"A", "B"});
  std::vector<math::Transform> rest(2, math::Transform::identity());
  // The next float below 1, about 0.99999994. That is enough to lose the pair, so rest rotations
  // are matched without a tolerance.
  rest[1].rotation.w = std::nextafter(1.0f, 0.0f);
  auto target = animation::Hierarchy::create("ulp", 1, {"A", "B"}, {}, {-1, 0}, rest, animation::PoseSpace::Local);
  EXPECT_TRUE(isNoop(*choose(source, target, true, floatEncoding({"A", "B"}))));
}

TEST(InterpolatePoses, BlendsLanesAndTakesTheShorterArc) {
  animation::Pose a(1, 1), b(1, 1), out(1, 1);
  a.jointTransforms[0].translation = {0, 0, 0, 1};
  b.jointTransforms[0].translation = {2, 4, 6, 1};
  a.floatValues[0] = 1.0f;
  b.floatValues[0] = 3.0f;
  // The constructor takes w first, so this is the negated identity: the same rotation with the
  // opposite sign.
  b.jointTransforms[0].rotation = glm::quat(-1.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(interpolatePoses(a, b, out, 0.0f));
  EXPECT_EQ(out.jointTransforms[0].translation, a.jointTransforms[0].translation);
  EXPECT_EQ(out.floatValues[0], 1.0f);
  ASSERT_TRUE(interpolatePoses(a, b, out, 0.5f));
  // Halfway from 0 to 2, 4 and 6 is 1, 2 and 3; the channel goes from 1 to 3 and gives 2.
  EXPECT_EQ(out.jointTransforms[0].translation, glm::vec4(1, 2, 3, 1));
  EXPECT_EQ(out.floatValues[0], 2.0f);
  // Blending the quaternions without a sign flip would cancel them to zero at one half. Either
  // sign of w is accepted, as both are the same rotation.
  EXPECT_NEAR(std::abs(out.jointTransforms[0].rotation.w), 1.0f, 1e-6f);

  // Two joints against one in the inputs: the sizes have to be checked before the first write.
  animation::Pose wider(2, 1);
  EXPECT_EQ(interpolatePoses(a, b, wider, 0.5f), std::unexpected(StreamingError::SkeletonMismatch));
  EXPECT_EQ(wider.jointTransforms[0].translation, glm::vec4(0, 0, 0, 1)) << "nothing written";
}

}  // namespace
