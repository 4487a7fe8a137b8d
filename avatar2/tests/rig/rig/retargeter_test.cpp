/*
 * Drives the retargeter directly on two four-joint chains and checks the resulting pose, the
 * alignment, the driven-joint flags and the log. The fixture owns both hierarchies, and each test
 * builds its own retargeter from them, binds operands by joint or channel name, adds constraints
 * and then runs a pose through. LogCapture is declared before the retargeter wherever log lines
 * are checked, so lines from construction count too.
 */
#include <regex>

#include <gtest/gtest.h>

#include "animation/pose_operations.h"
#include "log_capture.h"
#include "rig_fixtures.h"
#include "rig/rig_graph_retargeter.h"

namespace {

using namespace rig_test;
using runtime_rig::RigGraphRetargeter;

class RetargeterTest : public ::testing::Test {
 protected:
  // The target's segments are longer than the source's, 0.75 against 0.55 in total, so a result
  // shows which rig its lengths came from.
  std::shared_ptr<animation::Hierarchy> source = chainRig("source");
  std::shared_ptr<animation::Hierarchy> target = chainRig("target", 0.4f, 0.35f);

  // Starts from the source's reference pose and changes the shoulder and both channels, so that
  // anything leaking through an empty command list would show up in the output.
  animation::Pose sourcePose(glm::quat shoulder = aroundZ(0.7f)) const {
    animation::Pose pose(source);
    pose.copyFrom(*source->defaultPose);
    pose.jointTransforms[1].rotation = shoulder;
    pose.floatValues = {5.0f, -2.0f};
    return pose;
  }
  // Each run writes into a fresh target pose, so no result depends on an earlier one.
  animation::Pose run(RigGraphRetargeter& retargeter, const animation::Pose& in) const {
    animation::Pose out(target);
    retargeter.retarget(in, out);
    return out;
  }
};

TEST_F(RetargeterTest, WithoutCommandsGivesTheReferencePoseInLocalSpace) {
  RigGraphRetargeter retargeter(*source, *target, nullptr);
  animation::Pose inCharacterSpace = sourcePose();
  inCharacterSpace.convertToSpace(animation::PoseSpace::Character);
  // The same pose is fed in local and in character space; both must give the same local output.
  for (const animation::Pose& in : {sourcePose(), inCharacterSpace}) {
    const animation::Pose out = run(retargeter, in);
    EXPECT_EQ(out.space, animation::PoseSpace::Local);
    for (std::size_t j = 0; j < out.jointTransforms.size(); ++j)
      EXPECT_TRUE(near(out.jointTransforms[j], target->defaultPose->jointTransforms[j])) << j;
    // The source channels hold 5 and -2, so zeros show that channels are not copied across without
    // a command.
    EXPECT_EQ(out.floatValues, (std::vector<float>{0.0f, 0.0f}));
  }
}

TEST_F(RetargeterTest, FailedBindingsWarnAndChangeNothing) {
  LogCapture log;
  RigGraphRetargeter retargeter(*source, *target, nullptr);
  // The has and find queries report absence silently, unlike the get calls below, which warn.
  EXPECT_FALSE(retargeter.hasPoseOutput("missing"));
  EXPECT_FALSE(retargeter.findPoseInput("missing").has_value());
  EXPECT_TRUE(log.texts(logger::Level::Warn).empty());

  // The output is bound in its own statement because C++ leaves the evaluation order of arguments
  // open, and the expected warnings are compared in order.
  auto missingOut = retargeter.getPoseOutput("missing");
  retargeter.addParentConstraint(missingOut, retargeter.getPoseInput("shoulder"), true);
  auto elbowOut = retargeter.getPoseOutput("elbow");
  retargeter.addParentConstraint(elbowOut, retargeter.getPoseInput("nowhere"), false);
  auto channelOut = retargeter.getChannelOutput("c");
  retargeter.addChannelCurveLinearConstraint(channelOut, retargeter.getChannelInput("d"), 1.0f);
  const std::vector<std::string> expected{
      "RigGraph::Binding Error: \"getPoseOutput\" could not find the joint named: missing on the hierarchy: target.",
      "RigGraph::Binding Error: \"getPoseInput\" could not find the joint named: nowhere on the hierarchy: source.",
      "RigGraph::Binding Error: \"getChannelOutput\" could not find the float channel: c on the hierarchy: target.",
      "RigGraph::Binding Error: \"getChannelInput\" could not find the float channel: d on the hierarchy: source."};
  EXPECT_EQ(log.texts(logger::Level::Warn), expected);

  // The run after the failed bindings must leave the root at its reference and keep the other
  // joints free of NaN and infinity.
  const animation::Pose out = run(retargeter, sourcePose());
  EXPECT_TRUE(near(out.jointTransforms[0], target->defaultPose->jointTransforms[0]));
  for (const math::Transform& joint : out.jointTransforms) EXPECT_TRUE(finite(joint));
}

TEST_F(RetargeterTest, AnOrientedJointKeepsItsPlaceAndCarriesItsChildren) {
  RigGraphRetargeter retargeter(*source, *target, nullptr);
  retargeter.addOrientConstraint(retargeter.getPoseOutput("shoulder"), retargeter.getPoseInput("shoulder"));
  // One flag per joint in the order root, shoulder, elbow, wrist: an orient constraint marks the
  // shoulder's rotation and leaves its translation undriven.
  EXPECT_EQ(retargeter.rotationDriven(), (std::vector<std::uint8_t>{0, 1, 0, 0}));
  EXPECT_EQ(retargeter.translationDriven(), (std::vector<std::uint8_t>{0, 0, 0, 0}));

  // A quarter turn about z takes the arm from +x to +y, so the wrist ends straight above the
  // shoulder at y = 1.5 + 0.4 + 0.35 = 2.25. The elbow's local transform stays at its reference,
  // which is what carries the wrist along.
  const float angle = 1.5707964f;
  const animation::Pose out = run(retargeter, sourcePose(aroundZ(angle)));
  EXPECT_TRUE(sameRotation(out.jointTransforms[1].rotation, aroundZ(angle)));
  EXPECT_TRUE(near(out.jointTransforms[2], target->defaultPose->jointTransforms[2]));
  const glm::vec3 wrist = position(animation::getCharacterSpaceJointTransform(out, 3));
  EXPECT_NEAR(glm::length(wrist - glm::vec3(0.0f, 1.5f + 0.4f + 0.35f, 0.0f)), 0.0f, 1e-4f);
}

TEST_F(RetargeterTest, OppositeForwardsTurnHalfWayAroundUp) {
  // Exactly opposite forwards leave the turning axis open, since any axis perpendicular to them
  // would do. The expected quaternion (0, 1, 0, 0), in x, y, z, w order, pins the choice to a half
  // turn about y.
  target->referenceAxis[2] = -1.0f;
  RigGraphRetargeter retargeter(*source, *target, nullptr);
  EXPECT_TRUE(sameRotation(retargeter.alignment().rotation, math::quat(0, 1, 0, 0)));
  EXPECT_EQ(retargeter.getDestinationCharacterForward(), glm::vec4(0, 0, -1, 0));
}

TEST_F(RetargeterTest, AnOffsetPoseOfTheTargetShiftsTheReference) {
  auto offset = std::make_shared<animation::Pose>(target);
  offset->makeAdditiveIdentity();
  // The w component is 0 because this is a difference added to a point, not a point itself.
  offset->jointTransforms[2].translation = glm::vec4(0.1f, 0.0f, 0.0f, 0.0f);
  animation::Pose expected(target);
  // The expected pose is the full-weight additive blend of reference and offset. ASSERT stops here
  // if the blend fails, since the comparison below would then mean nothing.
  ASSERT_TRUE(animation::blendAdditive(*target->defaultPose, *offset, expected, 1.0f));

  RigGraphRetargeter retargeter(*source, *target, offset);
  const animation::Pose out = run(retargeter, sourcePose());
  for (std::size_t j = 0; j < out.jointTransforms.size(); ++j)
    EXPECT_TRUE(near(out.jointTransforms[j], expected.jointTransforms[j])) << j;
}

TEST_F(RetargeterTest, PosesOfOtherHierarchiesAreRefused) {
  LogCapture log;
  RigGraphRetargeter retargeter(*source, *target, nullptr);
  const auto other = twoArmRig();
  animation::Pose wrong(other);
  animation::Pose out(target);
  // The 7s are a marker: if the refused call wrote anything to the root, the exact comparison
  // below would fail.
  out.jointTransforms[0].translation = glm::vec4(7, 7, 7, 1);
  retargeter.retarget(wrong, out);
  EXPECT_EQ(out.jointTransforms[0].translation, glm::vec4(7, 7, 7, 1));
  EXPECT_EQ(log.texts(logger::Level::Critical).size(), 1u);
}

TEST_F(RetargeterTest, CommandListNamesOperandsByJointOrAddress) {
  LogCapture log;
  RigGraphRetargeter retargeter(*source, *target, nullptr);
  // A local variable lies outside both pose buffers, so the log can name it just by its address.
  glm::vec4 point(0.0f, 0.0f, 0.0f, 1.0f);
  auto shoulderOut = retargeter.getPoseOutput("shoulder");
  retargeter.addParentConstraint(shoulderOut, retargeter.getPoseInput("shoulder"), true);
  runtime_rig::IndexedValueRef<glm::quat> elbowRotation;
  // Just the address of the rotation is filled in, with no index. The log must still recover the
  // joint from it and add the .rot suffix.
  elbowRotation.value = &retargeter.getPoseOutput("elbow").value->rotation;
  runtime_rig::IndexedValueRef<const glm::quat> sourceRotation;
  sourceRotation.value = &retargeter.getPoseInput("elbow").value->rotation;
  retargeter.addOrientConstraint(elbowRotation, sourceRotation);
  retargeter.addPointParentConstraint(&point, retargeter.getPoseInput("wrist"));
  retargeter.addChannelCurveLinearConstraint(retargeter.getChannelOutput("a"), retargeter.getChannelInput("b"), 2.0f);
  retargeter.logCommandList();
  const auto lines = log.texts(logger::Level::Info);
  // One header line and four commands, listed in the order they were added.
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], "RigGraph::[DEBUG]: Command List:");
  EXPECT_EQ(lines[1], "RigGraph::[DEBUG]: Parent Constraint [in.shoulder -> out.shoulder]");
  EXPECT_EQ(lines[2], "RigGraph::[DEBUG]: Orient Constraint [in.elbow.rot -> out.elbow.rot]");
  // Addresses differ between runs, so these lines are matched by pattern, as at least eight
  // uppercase hex digits. Channel operands print as addresses too, even though they were bound by
  // name.
  EXPECT_TRUE(std::regex_match(lines[3], std::regex(R"(RigGraph::\[DEBUG\]: Point Parent Constraint \[in\.wrist -> var\(0x[0-9A-F]{8,}\)\])")))
      << lines[3];
  EXPECT_TRUE(std::regex_match(
      lines[4], std::regex(R"(RigGraph::\[DEBUG\]: Channel Curve Linear Constraint \[Multiplier: 2In: var\(0x[0-9A-F]{8,}\), Out: var\(0x[0-9A-F]{8,}\), \])")))
      << lines[4];
}

}  // namespace
