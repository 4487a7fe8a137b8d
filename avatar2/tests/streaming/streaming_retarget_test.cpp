/*
 * Checks which retargeting createStreamingRetarget picks for a pair of skeletons, and how
 * interpolatePoses blends two poses. The fixture registers the sender's packing, makes a receiving
 * entity with a packing of its own, and hands the two hierarchy ids to the factory. A test reads
 * the choice from the address of the retargeter's source pose: when it is the receiver's output
 * pose, there is no pose in between to copy from. When it is another pose, the test writes into
 * it, calls retarget, and looks at what reached the output.
 */
#include <gtest/gtest.h>

#include "sdk/streaming/streaming_retarget.h"
#include "streaming_fixture.h"

namespace {

using avatar::streaming::createStreamingRetarget;
using avatar::streaming::interpolatePoses;
using avatar::streaming::StreamingError;
using namespace streaming_test;

// Joints A, B, C where the last is sent at full detail only.
std::vector<std::uint8_t> fullDetailOnlyC() {
  // A and B have a second entry that starts with 1, while C has only the one that starts with 0.
  // That gap is what leaves C out below full detail.
  return buildEncoding({{{"A"}, {}, {1, 0, 0}, {{0, 2, 4, 2}, {1, 2, 4, 2}}},
                        {{"B"}, {}, {1, 0, 0}, {{0, 2, 4, 2}, {1, 2, 4, 2}}},
                        {{"C"}, {}, {1, 0, 0}, {{0, 2, 4, 2}}}});
}

// Hierarchies of different versions are different skeletons; equal name and version
// count as the same one.
class StreamingRetargetChoice : public StreamingRuntimeTest {
 protected:
  // The receiver animates `target`; `source` is the sender's skeleton, registered too.
  std::unique_ptr<avatar::streaming::IStreamingRetarget> choose(const std::shared_ptr<animation::Hierarchy>& source,
                                                                const std::shared_ptr<animation::Hierarchy>& target,
                                                                bool fullDetail,
                                                                const std::vector<std::uint8_t>& encoding) {
    // The sender's packing names A, B and C whatever `source` holds; some tests pass a source of A
    // and B only. `encoding` goes to the receiver's package alone.
    const auto sent = package(source, floatEncoding({"A", "B", "C"}));
    streaming().registerPackings(*sent);
    receiver_ = &entityWith(0, package(target, encoding));
    const auto sourceId = sent->getItemsOfType<asset::ModelAnimationHierarchy>()[0]->assetId();
    const auto targetId = receiver_->getComponent<animation::AssetsComponent>()->hierarchyItem()->assetId();
    return createStreamingRetarget(streaming(), *receiver_, sourceId, targetId, fullDetail);
  }
  // Compares addresses, not contents. It reads receiver_, which each choose() replaces, so ask
  // about a retargeter before choosing the next one.
  bool isNoop(avatar::streaming::IStreamingRetarget& retargeter) {
    return &retargeter.sourcePose() == &outputPose(*receiver_);
  }

  avatar::Entity* receiver_ = nullptr;
};

// Builds a single chain, each joint the child of the one before: three joints get the parents -1,
// 0, 1. All rest transforms are identity except for the x of the given joint, which must be a
// valid index.
std::shared_ptr<animation::Hierarchy> withRestX(std::vector<std::string> joints, std::size_t joint, float x) {
  std::vector<std::int32_t> parents;
  for (std::size_t i = 0; i < joints.size(); ++i) parents.push_back(static_cast<std::int32_t>(i) - 1);
  std::vector<math::Transform> rest(joints.size(), math::Transform::identity());
  rest[joint].translation.x = x;
  return animation::Hierarchy::create("rest", 1, std::move(joints), {}, std::move(parents), std::move(rest),
                                      animation::PoseSpace::Local);
}

TEST_F(StreamingRetargetChoice, TheSameSkeletonLandsInTheOutputPose) {
  auto rig = buildHierarchy({"A", "B"});
  auto retargeter = choose(rig, rig, true, floatEncoding({"A", "B"}));
  EXPECT_TRUE(isNoop(*retargeter));
  EXPECT_TRUE(retargeter->retarget(*receiver_->getComponent<entity::AnimationOutputDataComponent>()));
}

// The target's version 2 keeps the pair from counting as one skeleton, so the joints have to match
// by name. B has no partner among A, X, C, and the choice falls back to the output pose.
TEST_F(StreamingRetargetChoice, ARenamedJointLeavesNoJointByJointCopy) {
  auto retargeter = choose(buildHierarchy({"A", "B", "C"}), buildHierarchy({"A", "X", "C"}, {}, 2), true,
                           floatEncoding({"A", "X", "C"}));
  EXPECT_TRUE(isNoop(*retargeter)) << "no retargeting information either";
}

TEST_F(StreamingRetargetChoice, SharedJointsAreCopiedAndTheRestKept) {
  auto retargeter = choose(buildHierarchy({"A", "B"}, {"p", "q"}), buildHierarchy({"A", "B", "C"}, {"q"}, 2), true,
                           floatEncoding({"A", "B", "C"}));
  ASSERT_FALSE(isNoop(*retargeter));
  // Source channels are p, q and the target has only q, so index 1 feeds index 0: the 9 arrives
  // and p's 7 is dropped. Joint C is unknown to the source, so the -1 put in the output beforehand
  // must survive.
  animation::Pose& own = retargeter->sourcePose();
  own.jointTransforms[1].translation.x = 4.0f;
  own.floatValues[0] = 7.0f;
  own.floatValues[1] = 9.0f;
  animation::Pose& out = outputPose(*receiver_);
  out.jointTransforms[2].translation.x = -1.0f;
  ASSERT_TRUE(retargeter->retarget(*receiver_->getComponent<entity::AnimationOutputDataComponent>()));
  EXPECT_EQ(out.jointTransforms[1].translation.x, 4.0f);
  EXPECT_EQ(out.jointTransforms[2].translation.x, -1.0f);
  EXPECT_EQ(out.floatValues[0], 9.0f) << "only the channel of the same name";
}

// The same pair gives both answers. C's rest x of 0.5 rules out the copy at full detail, but at
// reduced detail C is not sent and its mismatch does not count.
TEST_F(StreamingRetargetChoice, AJointNotSentAtReducedDetailIsNotRequired) {
  auto source = buildHierarchy({"A", "B", "C"});
  auto target = withRestX({"A", "B", "C"}, 2, 0.5f);
  EXPECT_FALSE(isNoop(*choose(source, target, false, fullDetailOnlyC())));
  EXPECT_TRUE(isNoop(*choose(source, target, true, fullDetailOnlyC()))) << "C's rest poses differ";
}

TEST_F(StreamingRetargetChoice, ARestRotationOneUlpOffHasNoPair) {
  auto source = buildHierarchy({"A", "B"});
  std::vector<math::Transform> rest(2, math::Transform::identity());
  // The nearest float below 1, about 0.99999994. Rest poses have to match exactly; a comparison
  // with a tolerance would pair B and fail this test.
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
  // The quaternion's first argument is w, and w = -1 is the same rotation as identity. A plain
  // mean of 1 and -1 would give w = 0 halfway; flipping one side first keeps it at 1. The check
  // takes the absolute value because either sign is right.
  b.jointTransforms[0].rotation = glm::quat(-1.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(interpolatePoses(a, b, out, 0.0f));
  EXPECT_EQ(out.jointTransforms[0].translation, a.jointTransforms[0].translation);
  EXPECT_EQ(out.floatValues[0], 1.0f);
  ASSERT_TRUE(interpolatePoses(a, b, out, 0.5f));
  EXPECT_EQ(out.jointTransforms[0].translation, glm::vec4(1, 2, 3, 1));
  EXPECT_EQ(out.floatValues[0], 2.0f);
  EXPECT_NEAR(std::abs(out.jointTransforms[0].rotation.w), 1.0f, 1e-6f);

  // Two joints against the inputs' one. The sizes have to be compared before the first write, or
  // joint 0 would already hold a blended value when the error is returned.
  animation::Pose wider(2, 1);
  EXPECT_EQ(interpolatePoses(a, b, wider, 0.5f), std::unexpected(StreamingError::SkeletonMismatch));
  EXPECT_EQ(wider.jointTransforms[0].translation, glm::vec4(0, 0, 0, 1)) << "nothing written";
}

}  // namespace
