/*
 * Checks the featherBlend node in two ways. The fixture tests write a graph as JSON text, start it
 * on the chain rig, step it and read the blend weights back out of the joints' x translations,
 * which works because the base lies at 0 and the other pose at 1. The last test calls the
 * character-space blend directly on random poses and compares the resulting bytes with a plain
 * reference loop. A graph has to be started before it is stepped, and stepped before its node's
 * state holds weights to look at.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "behavior/behavior_pose.h"
#include "behavior/string_ids.h"
#include "behavior/nodes/experimental/feather_blend_node.h"
#include "experimental_fixture.h"

namespace {

using namespace avatar::behavior;
using experimental_test::PosePtr;
using nodes_test::behaviourJson;

// A base pose at x = 0 and another at x = 1 (turned by "angle" about Z at every joint),
// blended by one element over the chain rig's j1; each joint's x is then its weight.
class FeatherBlendTest : public experimental_test::ExperimentalFixture {
 protected:
  // gtest constructs the fixture anew for each test, so no test sees a rig or resolver that
  // another one has used.
  FeatherBlendTest() { resolver = std::make_shared<behavior_test::TestResolver>(experimental_test::chainRig()); }

  // The extra nodes and links are pasted in just before the closing bracket, so a non-empty text
  // must begin with its own comma. Only element 0 of "elements" gets links; a second element has
  // neither a pose nor a base weight.
  bool startBlend(const std::string& elements, const std::string& moreNodes = "", const std::string& moreLinks = "",
                  float angle = 0.0f, float weight = 1.0f) {
    // The two poses carry different tag values and event names, so a test can tell from the result
    // which side came through and in what proportion.
    const std::string nodes = "[" + node("uniformPose", "base", R"("tag": 2.0, "event": "fromBase")") + ", " +
                              node("uniformPose", "other", R"("x": 1.0, "tag": 7.0, "event": "fromOther", "angle": )" +
                                                               std::to_string(angle)) +
                              ", " + node("floatSource", "w", R"("value": )" + std::to_string(weight)) + ", " +
                              node("featherBlend", "f", R"("blendPoses": )" + elements) + moreNodes + "]";
    // An input inside the compound property is addressed by element, as in
    // "f.blendPoses[0]:inputPose", while the node's own input is plain "f:inputPose".
    const std::string links = R"([["base:output", "f:inputPose"], ["other:output", "f.blendPoses[0]:inputPose"],
        ["w:output", "f.blendPoses[0]:jointBaseWeight"], ["f:outputPose", ":pose"])" + moreLinks + "]";
    return start(behaviourJson(nodes, links));
  }
  // A null pose gives an empty list, which then fails the size check in expectNear instead of
  // being dereferenced here.
  static std::vector<float> weights(const PosePtr& pose) {
    std::vector<float> xs;
    if (pose)
      for (const math::Transform& joint : pose->pose->jointTransforms) xs.push_back(joint.translation.x);
    return xs;
  }
  // The size is asserted first because the loop indexes both lists. That assertion leaves only
  // this helper, so the calling test goes on after a mismatch.
  static void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, const char* what) {
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], 1e-5f) << what << " joint " << i;
  }
};

// Each row starts a new graph and compares all seven joints, so a weight that leaks to the root or
// to "side", both outside j1's subtree, fails as well.
TEST_F(FeatherBlendTest, WeightsFollowTheSubtreeDepth) {
  const float third = 1.0f / 3.0f;
  struct Case {
    const char* what;
    std::string elements;
    float weight;
    std::string moreNodes;
    std::string moreLinks;
    std::vector<float> expected;  // root, j1 .. j5, side
    const char* logs;             // a text that must be logged, or null for none of the blend's own
  };
  // No link feeds this array, so its two defaults, 0.5 and 0.25, are what arrives at
  // featherWeights.
  const std::string floatArray =
      ", " + node("floatArray", "fa", R"("inputs": [{"defaultValue": 0.5}, {"defaultValue": 0.25}])");
  const std::string arrayLink = R"(, ["fa:output", "f.blendPoses[0]:featherWeights"])";
  // Depth 3 gives a joint d steps below j1 the weight d/3 until d reaches 3: j1 0, j2 1/3, j3 2/3,
  // j4 and j5 1. Listed weights are multiplied by the base weight, so 0.2 and 0.6 at 0.5 become
  // 0.1 for j1 and 0.3 for j2, and joints past the end of the list get the plain 0.5. The linked
  // array [0.5, 0.25] sets j1 and j2 the same way, although that row also has a depth and a
  // default.
  const std::vector<Case> cases = {
      {"depth 3 ramps 0, 1/3, 2/3, then the base weight", R"([{"blendJoint": "j1", "depth": 3}])", 1.0f, "", "",
       {0, 0, third, 2 * third, 1, 1, 0}, nullptr},
      {"depth 0 gives the whole subtree the base weight", R"([{"blendJoint": "j1", "depth": 0}])", 0.7f, "", "",
       {0, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0}, nullptr},
      {"featherWeightsDefault without a depth",
       R"([{"blendJoint": "j1", "featherWeightsDefault": [0.2, 0.6]}])", 0.5f, "", "",
       {0, 0.1f, 0.3f, 0.5f, 0.5f, 0.5f, 0}, nullptr},
      {"a linked featherWeights wins over depth and defaults",
       R"([{"blendJoint": "j1", "depth": 3, "featherWeightsDefault": [0.2]}])", 1.0f, floatArray, arrayLink,
       {0, 0.5f, 0.25f, 1, 1, 1, 0}, nullptr},
      {"\"Character\" is not a space: warned and blended locally",
       R"([{"blendJoint": "j1", "depth": 0, "blendSpace": "Character"}])", 0.7f, "", "",
       {0, 0.7f, 0.7f, 0.7f, 0.7f, 0.7f, 0}, "Failed to parse blend space name for FeatherBlendNode"},
      {"a missing joint stops the preparation there", R"([{"blendJoint": "nope"}, {"blendJoint": "j1"}])", 1.0f, "",
       "", {0, 0, 0, 0, 0, 0, 0}, "Failed to retrieve joint index for 'nope' in FeatherBlendNode."},
  };
  // The log capture is made inside the loop, before the start, so a message from one row can't
  // satisfy or spoil the next.
  for (const Case& each : cases) {
    LogCapture log;
    ASSERT_TRUE(startBlend(each.elements, each.moreNodes, each.moreLinks, 0.0f, each.weight)) << each.what;
    PosePtr pose = step(0.1f);
    ASSERT_TRUE(lastResult) << each.what;
    expectNear(weights(pose), each.expected, each.what);
    // Both expected messages contain the node's class name, so searching for that name is enough
    // to prove the blend logged nothing, while messages from elsewhere are still allowed.
    if (each.logs != nullptr)
      EXPECT_TRUE(log.contains(each.logs)) << each.what;
    else
      EXPECT_FALSE(log.contains("FeatherBlendNode")) << each.what;
  }
}

// With depth 0 any base weight other than 0 would show as x above 0 from j1 down. The zeros
// therefore show that a missing link does not count as full weight, and the node still succeeds
// with the base pose.
TEST_F(FeatherBlendTest, AnElementWithoutABaseWeightIsSkipped) {
  ASSERT_TRUE(start(behaviourJson(
      "[" + node("uniformPose", "base") + ", " + node("uniformPose", "other", R"("x": 1.0)") + ", " +
          node("featherBlend", "f", R"("blendPoses": [{"blendJoint": "j1", "depth": 0}])") + "]",
      R"([["base:output", "f:inputPose"], ["other:output", "f.blendPoses[0]:inputPose"], ["f:outputPose", ":pose"]])")));
  expectNear(weights(step(0.1f)), {0, 0, 0, 0, 0, 0, 0}, "unlinked jointBaseWeight");
  ASSERT_TRUE(lastResult);
}

// The first step fills the cache, then one cached weight is overwritten by hand. Whether that mark
// survives tells if the node computed again.
TEST_F(FeatherBlendTest, JointWeightsAreComputedOnlyWhenTheirInputsChange) {
  ASSERT_TRUE(startBlend(R"([{"blendJoint": "j1", "depth": 3}])"));
  step(0.1f);
  FeatherBlendNode::State* state = mainState<FeatherBlendNode>();
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(state->entries.size(), 1u);
  // Index 2 is joint j2, whose computed weight is 1/3 at depth 3, so 0.9 can't be mistaken for a
  // fresh result.
  state->entries[0.0].jointWeights[2.0] = 0.9f;  // marks a weight the computation would not give
  EXPECT_NEAR(weights(step(0.1f))[2.0], 0.9f, 1e-6f) << "same inputs: the cached weights are used";
  // The source's value is changed in place because a restart would build a new state and prove
  // nothing about the cache. The new base weight gives j2 0.5 x 1/3, about 0.167, and the mark is
  // gone.
  mainNode<behavior_test::FloatSourceNode>()->value = 0.5f;
  EXPECT_NEAR(weights(step(0.1f))[2.0], 0.5f / 3.0f, 1e-6f) << "a new base weight recomputes them";
}

// The joints use base weight 1 while events and tags use 0.6, so the results show that
// eventWeight, not the joint weight, drives the merge.
TEST_F(FeatherBlendTest, EventWeightMergesEventsAndTags) {
  ASSERT_TRUE(startBlend(R"([{"blendJoint": "j1", "depth": 0}])", ", " + node("floatSource", "ew", R"("value": 0.6)"),
                         R"(, ["ew:output", "f.blendPoses[0]:eventWeight"])"));
  PosePtr pose = step(0.1f);
  ASSERT_NE(pose, nullptr);
  // The tag is mixed linearly: 0.4 x 2 + 0.6 x 7 = 5. Events are not mixed: at 0.6 the other
  // pose's event comes through once and the base's is dropped.
  EXPECT_NEAR(pose->floatTags.at(getStringId("t")), 0.4f * 2.0f + 0.6f * 7.0f, 1e-5f);
  EXPECT_EQ(count(pose, events::getEventRegistry()->getEventId("fromOther")), 1);
  EXPECT_EQ(count(pose, events::getEventRegistry()->getEventId("fromBase")), 0);
}

// The other pose turns every joint by 0.3 locally, so its turns add up along the chain. A local
// blend would give j1 a character angle of 0.3 below the unturned root; the character blend has to
// give 0.6, which includes the turn of the other pose's own root.
TEST_F(FeatherBlendTest, CharacterSpaceAtFullWeightTakesTheOthersCharacterRotations) {
  const float angle = 0.3f;
  ASSERT_TRUE(startBlend(R"([{"blendJoint": "j1", "depth": 0, "blendSpace": "character"}])", "", "", angle));
  PosePtr pose = step(0.1f);
  ASSERT_TRUE(lastResult);
  const std::vector<std::int32_t>& parents = resolver->hierarchy->parents;
  // Character rotations are accumulated from the local ones in a single pass, which needs each
  // parent to come before its children in the list.
  std::vector<glm::quat> character(parents.size());
  for (std::size_t n = 0; n < parents.size(); ++n) {
    const glm::quat local = pose->pose->jointTransforms[n].rotation;
    character[n] = parents[n] < 0 ? local : character[static_cast<std::size_t>(parents[n])] * local;
  }
  // A turn by a about Z has w = cos(a/2) and z = sin(a/2), so this recovers a. It holds only for
  // rotations purely about Z, which is all that this rig's poses contain.
  const auto angleAbout = [](const glm::quat& q) { return 2.0f * std::atan2(q.z, q.w); };
  EXPECT_NEAR(angleAbout(character[0.0]), 0.0f, 1e-5f) << "the root is outside the subtree";
  // Joint n has n + 1 turns from the root down to itself: j1 expects 0.6 and j5 expects 1.8, still
  // below pi, where the recovered angle would wrap.
  for (std::size_t n = 1; n <= 5; ++n)
    EXPECT_NEAR(angleAbout(character[n]), angle * static_cast<float>(n + 1), 1e-4f) << "joint " << n;
  EXPECT_NEAR(angleAbout(character[6.0]), 0.0f, 1e-5f) << "side is outside the subtree";
  EXPECT_NEAR(pose->pose->jointTransforms[3.0].translation.x, 1.0f, 1e-6f) << "translations are the other's";
}

// The character-space blend of one joint after the other, each joint's character
// rotations straight from its parent's: the reference the blend must match bit for bit.
void blendJointByJoint(animation::Pose& base, const animation::Pose& other, const std::vector<std::int32_t>& parents,
                       const std::vector<float>& weights,
                       std::vector<FeatherBlendNode::CharacterRotations>& rotations) {
  // One pass is enough because parents come before children: the parent's three rotations are
  // final when a child reads them.
  for (std::size_t n = 0; n < base.jointTransforms.size(); ++n) {
    const std::int32_t parent = parents[n];
    math::Transform& mine = base.jointTransforms[n];
    const math::Transform& theirs = other.jointTransforms[n];
    FeatherBlendNode::CharacterRotations& r = rotations[n];
    const FeatherBlendNode::CharacterRotations* up =
        parent >= 0 ? &rotations[static_cast<std::size_t>(parent)] : nullptr;
    // Base and other rotations are kept apart from the blended one, since the base's local
    // rotations are overwritten during the loop and a child still needs its parent's unblended
    // rotation. This line has to run before mine.rotation is written at the end.
    r.base = up != nullptr ? up->base * mine.rotation : mine.rotation;
    r.other = up != nullptr ? up->other * theirs.rotation : theirs.rotation;
    const bool baseSet = base.setMask.jointMask[n] != 0;
    const bool otherSet = other.setMask.jointMask[n] != 0;
    const float h = weights[n];
    // If only the other pose sets the joint, it is taken whole whatever the weight, even at 0.
    // Weight 1 also copies instead of interpolating, which keeps the result exact to the bit.
    if (otherSet && (!baseSet || h == 1.0f)) {
      r.blended = r.other;
      mine.translation = theirs.translation;
      mine.scale = theirs.scale;
    } else if (otherSet && h != 0.0f) {
      // Weights outside [0, 1] get here too and extrapolate. The result is normalized again, with
      // the identity as the fallback for a zero length that can't be divided by.
      const glm::quat blended = glm::slerp(r.base, r.other, h);
      const float length = glm::length(blended);
      r.blended = length > 0.0f ? blended / length : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      mine.translation = mine.translation * (1.0f - h) + theirs.translation * h;
      mine.scale = mine.scale * (1.0f - h) + theirs.scale * h;
    } else {
      // This joint keeps its base character rotation, not its local one. If its parent was turned
      // from 0 to 0.4 about Z, an unturned child gets a local turn of -0.4 below.
      r.blended = r.base;
    }
    // For unit quaternions the conjugate is the inverse, so this takes the blended parent's
    // rotation off again to get back to local space.
    mine.rotation = up != nullptr ? glm::conjugate(up->blended) * r.blended : r.blended;
  }
}

// Random poses on a skeleton with two roots and branches, every joint set in both, one or
// neither, with weights 0, 1, inside and outside [0, 1], and rotation pairs that are
// equal (glm::slerp's linear branch), opposite or unrelated.
TEST(FeatherBlendCharacterSpace, MatchesTheJointByJointBlendBitForBit) {
  // Every parent index is smaller than its child's, as the reference loop requires. Joints 0 and 9
  // are the roots, and joints 0, 1 and 9 have two children each.
  const std::vector<std::int32_t> parents = {-1, 0, 1, 2, 1, 4, 5, 0, 7, -1, 9, 10, 9, 12};
  std::vector<std::string> names;
  for (std::size_t n = 0; n < parents.size(); ++n) names.push_back("j" + std::to_string(n));
  const auto skeleton = animation::Hierarchy::create("branches", 1, names, {}, parents,
                                                     std::vector<math::Transform>(parents.size()),
                                                     animation::PoseSpace::Local);
  // The fixed seed repeats the same sequence on each run, so a failing trial number can be looked
  // up again.
  std::mt19937 random(7);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  const auto rotation = [&] {
    return glm::normalize(glm::quat(unit(random), unit(random), unit(random), unit(random)));
  };
  const auto point = [&] { return glm::vec4(unit(random), unit(random), unit(random), 1.0f); };
  const auto pose = [&] {
    BehaviorPose made;
    made.pose = std::make_shared<animation::Pose>(skeleton);
    made.pose->copyFrom(*skeleton->defaultPose);
    return made;
  };
  for (int trial = 0; trial < 200; ++trial) {
    BehaviorPose base = pose();
    BehaviorPose other = pose();
    FeatherBlendNode::EntryState entry;
    // The blend is called without a running node here, so the test itself must supply one rotation
    // slot per joint, and one weight per joint further down.
    entry.characterRotations.resize(parents.size());
    for (std::size_t n = 0; n < parents.size(); ++n) {
      math::Transform& mine = base.pose->jointTransforms[n];
      math::Transform& theirs = other.pose->jointTransforms[n];
      mine = {rotation(), point(), point()};
      theirs = {rotation(), point(), point()};
      // A quarter of the pairs are equal and a quarter negated. A negated quaternion is the same
      // rotation with a dot product of -1, so it exercises the sign flip in glm::slerp.
      const int pair = static_cast<int>(random() % 4);
      if (pair == 0) theirs.rotation = mine.rotation;
      if (pair == 1) theirs.rotation = -mine.rotation;
      // Each side is set three times out of four, so about one joint in sixteen is set in neither
      // pose.
      base.pose->setMask.jointMask[n] = static_cast<std::uint8_t>(random() % 4 != 0);
      other.pose->setMask.jointMask[n] = static_cast<std::uint8_t>(random() % 4 != 0);
      // Exact 0 and 1 are listed on their own because random draws would hardly ever hit them. A
      // draw of 0.8 gives 0.9 in the third slot and 1.2 in the fourth, which can also go negative.
      const float weights[] = {0.0f, 1.0f, 0.5f * (unit(random) + 1.0f), 1.5f * unit(random)};
      entry.jointWeights.push_back(weights[random() % 4]);
    }
    // The reference works on its own copy, taken before the tested call, because that call writes
    // its result into the base pose.
    animation::Pose expected(skeleton);
    expected.copyFrom(*base.pose);
    std::vector<FeatherBlendNode::CharacterRotations> expectedRotations(parents.size());
    blendJointByJoint(expected, *other.pose, parents, entry.jointWeights, expectedRotations);
    FeatherBlendNode::blendInCharacterSpace(base, other, *skeleton, entry, 0.0f, 0.0f);
    for (std::size_t n = 0; n < parents.size(); ++n) {
      // Comparing bytes is stricter than comparing floats: 0 and -0 differ here, so a reordered
      // calculation that is merely close fails.
      EXPECT_EQ(std::memcmp(&base.pose->jointTransforms[n], &expected.jointTransforms[n], sizeof(math::Transform)), 0)
          << "trial " << trial << " joint " << n;
      EXPECT_EQ(std::memcmp(&entry.characterRotations[n], &expectedRotations[n],
                            sizeof(FeatherBlendNode::CharacterRotations)),
                0)
          << "trial " << trial << " joint " << n << " character rotations";
    }
    // Stops after the first failing trial, once all of its joints have been reported, instead of
    // repeating the errors for the rest of the 200.
    ASSERT_FALSE(HasFailure()) << "trial " << trial;
  }
}

}  // namespace
