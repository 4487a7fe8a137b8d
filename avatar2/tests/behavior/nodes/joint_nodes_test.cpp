/*
 * Tests the nodes that read, write and copy single joint transforms. Graphs are written as JSON
 * with two outputs, a pose read through step and a transform read through readTransform, and
 * results are compared with the resolver's rest pose. The rig has the joints root 0, a 1, b 2 and
 * c 3, where b hangs below a. A test starts a graph first and then evaluates it, and expected
 * character transforms come from getCharacterSpaceJointTransform.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "animation/pose_operations.h"
#include "node_fixture.h"

namespace {

using nodes_test::NodeFixture;
using nodes_test::PosePtr;
using animation_test::near;

// Graph outputs "pose" (pose) and "t" (Transform) over the nodes and links.
std::string jointGraph(const std::string& nodes, const std::string& links) {
  // The order of the outputs matters: "pose" is output 0 and "t" is output 1, the index
  // readTransform uses. A test may leave one of them without a link.
  return R"({"graphs": [{"type": "dataflow", "outputs": [{"name": "pose", "type": "pose"},
      {"name": "t", "type": "transform"}], "nodes": )" + nodes + R"(, "links": )" + links + "}]}";
}

class JointNodesTest : public NodeFixture {
 protected:
  // Returns a reference to the resolver's shared default pose, so tests copy it before changing
  // anything.
  const animation::Pose& rest() const { return *resolver->hierarchy->defaultPose; }
  math::Transform restCharacter(std::int32_t joint) const {
    return animation::getCharacterSpaceJointTransform(rest(), joint);
  }
  // Output "t" of a fresh pass; false when it gave nothing.
  bool readTransform(math::Transform& transform) {
    // The context is created anew on each call and needs the animation sub-context set before the
    // output is read.
    avatar::behavior::NodeEvalContext context(behavior, 0.1f);
    context.setEvalSubContext<avatar::behavior::EvalSubContexts::Animation>(animation.get());
    return behavior_test::readOutput(context, 1, &transform);
  }
};

// The set flags are compared along with the transforms, since a copy with the right joints but
// cleared masks would behave differently in later blends.
TEST_F(JointNodesTest, TheDefaultPoseIsCopiedWithItsFlags) {
  ASSERT_TRUE(start(jointGraph(R"([{"type": "getDefaultPose", "name": "d"}])", R"([["d:outputPose", ":pose"]])")));
  PosePtr pose = step(0.1f);
  ASSERT_TRUE(lastResult);
  EXPECT_EQ(pose->pose->setMask.jointMask, rest().setMask.jointMask);
  EXPECT_EQ(pose->pose->setMask.floatMask, rest().setMask.floatMask);
  for (std::size_t i = 0; i < rest().jointTransforms.size(); ++i)
    EXPECT_TRUE(near(pose->pose->jointTransforms[i], rest().jointTransforms[i])) << i;
  EXPECT_EQ(step(0.1f, false), nullptr);
  EXPECT_FALSE(lastResult);
}

TEST_F(JointNodesTest, JointTransformsAreReadInTheirSpace) {
  struct Case {
    const char* joint;
    const char* space;
    bool result;
    math::Transform expected;
    const char* message;  // logged when the state is built; empty for none
  };
  // Joint b sits two levels below the root, so its local and character transforms come from
  // different calculations. "model" is a recognized space that the node doesn't support and
  // "sideways" is no space at all; both fall back to local, with different messages. For the
  // unknown joint only the failed read matters, and its expected transform is not compared.
  const std::vector<Case> cases = {
      {"b", "", true, rest().jointTransforms[2], ""},
      {"b", "local", true, rest().jointTransforms[2], ""},
      {"b", "character", true, restCharacter(2), ""},
      {"b", "model", true, rest().jointTransforms[2], "unsupported pose space type 1. Fall back"},
      {"b", "sideways", true, rest().jointTransforms[2],
       "Failed to parse blend space name for GetJointTransformNode. Fall back to local coordinate-space."},
      {"nobody", "character", false, math::Transform::identity(), ""},
  };
  for (const Case& each : cases) {
    // The capture must exist before start, because the message is logged while the state is built
    // and not when the output is read.
    LogCapture log;
    ASSERT_TRUE(start(jointGraph(R"([{"type": "getDefaultPose", "name": "d"}, {"type": "getJointTransform", "name": "g",
        "jointName": ")" + std::string(each.joint) + R"(", "coordinateSpace": ")" + each.space + R"("}])",
                                 R"([["d:outputPose", "g:inputPose"], ["g:outputTransform", ":t"]])")))
        << each.joint << each.space;
    // An empty message means that nothing is checked, not that the log has to be empty.
    if (*each.message != '\0') {
      bool found = false;
      for (const LogCapture::Line& line : log.lines()) found = found || line.text.find(each.message) != std::string::npos;
      EXPECT_TRUE(found) << each.message;
    }
    math::Transform read;
    EXPECT_EQ(readTransform(read), each.result) << each.joint << each.space;
    if (each.result) {
      EXPECT_TRUE(near(read, each.expected)) << each.joint << each.space;
    }
  }
}

TEST_F(JointNodesTest, SettingAJointInBothSpacesKeepsChildrenWhenAsked) {
  // T is joint "c"'s rest transform, local or in character space.
  const math::Transform localC = rest().jointTransforms[3];
  // The character form of T is used only by the row that both reads and writes in character space.
  const math::Transform characterC = restCharacter(3);
  struct Case {
    const char* what;
    std::string properties;
    const char* source;  // coordinate space of T's reader; empty: "inputTransform" unlinked
    std::int32_t joint;
    math::Transform expectedLocal;      // of the joint, unless checked in character space
    bool checkCharacter;                // the joint's character transform equals T
  };
  math::Transform zeroScale;
  // An unlinked inputTransform arrives with zero scale, not as the identity. This expected value
  // also selects its own branch in the checks below, through scale.x == 0.
  zeroScale.scale = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  // T is c's rest transform, written onto another joint. As an offset it is composed in front of
  // a's own transform. The root has no parent, so its character transform is its local one. The
  // world space and missing joint rows must leave the pose alone, so they expect a's rest
  // transform. The character row's empty transform is never compared, as its flag picks another
  // check.
  const std::vector<Case> cases = {
      {"unlinked gives zero scale", R"("jointName": "a")", "", 1, zeroScale, false},
      {"local target", R"("jointName": "a", "coordinateSpace": "local")", "local", 1, localC, false},
      {"local offset", R"("jointName": "a", "applyAsOffset": true)", "local", 1, localC.compose(rest().jointTransforms[1]),
       false},
      {"a root in character space is local", R"("jointName": "root", "coordinateSpace": "character")", "local", 0,
       localC, false},
      {"world changes nothing", R"("jointName": "a", "coordinateSpace": "world")", "local", 1, rest().jointTransforms[1],
       false},
      {"character target", R"("jointName": "a", "coordinateSpace": "character")", "character", 1, {}, true},
      {"a missing joint", R"("jointName": "nobody")", "local", 1, rest().jointTransforms[1], false},
  };
  for (const Case& each : cases) {
    // Every row runs with both settings, because the target joint must end up the same and only
    // its child may differ.
    for (bool propagate : {true, false}) {
      std::string nodes = R"([{"type": "getDefaultPose", "name": "d"}, {"type": "setJointTransform", "name": "s", )" +
                          each.properties + R"(, "propagateToChildren": )" + (propagate ? "true" : "false") + "}";
      std::string links = R"([["d:outputPose", "s:inputPose"], ["s:outputPose", ":pose"])";
      // The reader takes T from a default pose of its own, "e", so T doesn't depend on the pose
      // being modified. Rows without a source leave the input unlinked.
      if (*each.source != '\0') {
        nodes += R"(, {"type": "getDefaultPose", "name": "e"}, {"type": "getJointTransform", "name": "g",
            "jointName": "c", "coordinateSpace": ")" + std::string(each.source) + R"("})";
        links += R"(, ["e:outputPose", "g:inputPose"], ["g:outputTransform", "s:inputTransform"])";
      }
      ASSERT_TRUE(start(jointGraph(nodes + "]", links + "]"))) << each.what;
      PosePtr pose = step(0.1f);
      ASSERT_TRUE(lastResult) << each.what;
      const animation::Pose& out = *pose->pose;
      const auto joint = static_cast<std::size_t>(each.joint);
      if (each.checkCharacter) {
        EXPECT_TRUE(near(animation::getCharacterSpaceJointTransform(out, each.joint), characterC)) << each.what;
      } else if (each.expectedLocal.scale.x == 0.0f) {
        // Only scale and translation are compared with zero here.
        EXPECT_EQ(out.jointTransforms[joint].scale.x, 0.0f) << each.what;
        EXPECT_EQ(out.jointTransforms[joint].translation.x, 0.0f) << each.what;
        continue;  // a zero scale leaves no child transform to compare
      } else {
        EXPECT_TRUE(near(out.jointTransforms[joint], each.expectedLocal)) << each.what;
      }
      // Joint "b" is the child of "a"; "a" and "c" are the children of the root.
      const std::int32_t child = each.joint == 0 ? 3 : 2;
      // When the change propagates, the child's local transform is untouched and the child moves
      // along with its parent. Otherwise its local transform is recalculated against the moved
      // parent so that its character transform stays at rest; that calculation loses some
      // precision, hence the wider tolerance of 1e-3.
      if (propagate) {
        EXPECT_TRUE(near(out.jointTransforms[static_cast<std::size_t>(child)],
                         rest().jointTransforms[static_cast<std::size_t>(child)]))
            << each.what << ": the child keeps its local transform";
      } else {
        EXPECT_TRUE(near(animation::getCharacterSpaceJointTransform(out, child), restCharacter(child), 1e-3f))
            << each.what << ": the child stays in place";
      }
    }
  }
}

TEST_F(JointNodesTest, CopyingAJointMatchesItsCharacterTransform) {
  // Pose B has its root moved to c's rest transform; A is the rest pose.
  for (const char* joint : {"b", "root"}) {
    // The setter has no coordinateSpace and no propagateToChildren, so the test relies on their
    // defaults: T is written locally to B's root and the joints below follow it. The copy node
    // then takes the named joint from B and writes it into the untouched A.
    ASSERT_TRUE(start(jointGraph(R"([{"type": "getDefaultPose", "name": "a"}, {"type": "getDefaultPose", "name": "b"},
        {"type": "getDefaultPose", "name": "e"}, {"type": "getJointTransform", "name": "g", "jointName": "c"},
        {"type": "setJointTransform", "name": "s", "jointName": "root"},
        {"type": "copyJointInCharacterSpace", "name": "copy", "jointNameToCopy": ")" + std::string(joint) + R"("}])",
                                 R"([["e:outputPose", "g:inputPose"], ["g:outputTransform", "s:inputTransform"],
        ["b:outputPose", "s:inputPose"], ["s:outputPose", "copy:inputPoseToCopyJointFrom"],
        ["a:outputPose", "copy:inputPose"], ["copy:outputPose", ":pose"]])")))
        << joint;
    PosePtr pose = step(0.1f);
    ASSERT_TRUE(lastResult) << joint;
    // The expected B is built by hand: a copy of the rest pose with only the root replaced, which
    // moves b in character space although its local transform stays the same.
    animation::Pose moved(rest());
    moved.jointTransforms[0] = rest().jointTransforms[3];
    const std::int32_t index = std::string(joint) == "b" ? 2 : 0;
    EXPECT_TRUE(near(animation::getCharacterSpaceJointTransform(*pose->pose, index),
                     animation::getCharacterSpaceJointTransform(moved, index)))
        << joint;
    // For b the match has to come from b's own local transform, so its parent a must still be at
    // rest. The root has no chain above it to check.
    if (index == 2) {
      EXPECT_TRUE(near(pose->pose->jointTransforms[1], rest().jointTransforms[1])) << "A's chain stays";
    }
  }
}

}  // namespace
