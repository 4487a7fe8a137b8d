/*
 * Runs a rig graph all the way from JSON text to a retargeted pose. The graph is parsed into a
 * definition and compiled into a retargeter for two chain rigs, which then processes several
 * source arm poses. Each output is judged by its character-space joint positions instead of its
 * commands.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "animation/hierarchy.h"
#include "animation/pose.h"
#include "behavior/behavior_def.h"
#include "log_capture.h"
#include "rig_fixtures.h"
#include "rig_graph_json.h"
#include "rig/rig_graph_retargeter.h"

namespace {

using rig_test::position;

// The wrist follows the source wrist without offset; the IK bends the target's own
// (longer) segments from the source shoulder toward it, away from the root.
constexpr const char* kNodes = R"(
  {"type": "inputJoint", "name": "inShoulder", "jointName": "shoulder"},
  {"type": "inputJoint", "name": "inWrist", "jointName": "wrist"},
  {"type": "inputJoint", "name": "inRoot", "jointName": "root"},
  {"type": "parentConstraintV2", "name": "follow", "maintainPositionOffset": false},
  {"type": "outputJoint", "name": "outWrist", "jointName": "wrist"},
  {"type": "twoJointIKConstraintV2", "name": "ik"},
  {"type": "outputJoint", "name": "outShoulder", "jointName": "shoulder"},
  {"type": "outputJoint", "name": "outElbow", "jointName": "elbow"})";
// The IK takes its end transform from outWrist, which the parent constraint writes, so that
// constraint has to run before the IK.
constexpr const char* kLinks = R"(
  ["inWrist:transform", "follow:in"], ["follow:out", "outWrist:transform"],
  ["inShoulder:pos", "ik:startPos"], ["inWrist:pos", "ik:endPos"], ["inRoot:pos", "ik:polePos"],
  ["outWrist:transform", "ik:endTransform"], ["ik:startRotTransform", "outShoulder:transform"],
  ["ik:midTransform", "outElbow:transform"])";

glm::vec3 characterPosition(const animation::Pose& pose, std::int32_t joint) {
  return position(animation::computeCharacterSpaceTransform(pose, joint));
}

TEST(RigGraphPipeline, AnIKArmKeepsTheTargetsBoneLengthsAndReachesTheSourceWrist) {
  rig_test::registerRigTypes();
  const auto source = rig_test::chainRig("source", 0.3f, 0.25f);
  // The target reaches 0.65 and the source at most 0.55, so every source wrist position is within
  // reach. Even at rest the target elbow has to bend.
  const auto target = rig_test::chainRig("target", 0.35f, 0.3f);
  LogCapture log;
  const auto retargeter = runtime_rig::createRigGraphRetargeter(
      avatar::behavior::buildBehaviorDefFromJson(rig_test::rigGraphJson(kNodes, kLinks)), *source, *target, nullptr,
      false);
  ASSERT_TRUE(retargeter);
  // Eight nodes give two commands, the parent constraint and the IK; joint nodes emit none of
  // their own.
  ASSERT_EQ(retargeter->commands().size(), 2u);

  struct Row {
    const char* name;
    float shoulderTurn;
    float elbowBend;
  };
  // The same retargeter serves all rows, so a result carried over from an earlier pose would show.
  for (const Row& row : {Row{"rest", 0.0f, 0.0f}, Row{"raised and bent", 0.8f, 1.2f}, Row{"lowered", -0.6f, 0.4f}}) {
    SCOPED_TRACE(row.name);
    animation::Pose in(source);
    in.copyFrom(*source->defaultPose);
    in.jointTransforms[1].rotation = rig_test::aroundZ(row.shoulderTurn);
    in.jointTransforms[2].rotation = rig_test::aroundZ(row.elbowBend);
    animation::Pose out(target);
    retargeter->retarget(in, out);
    const glm::vec3 shoulder = characterPosition(out, 1);
    const glm::vec3 elbow = characterPosition(out, 2);
    const glm::vec3 wrist = characterPosition(out, 3);
    EXPECT_LT(glm::distance(wrist, characterPosition(in, 3)), 1e-4f);
    // The lengths must be the target's 0.35 and 0.3, not the source's 0.3 and 0.25.
    EXPECT_NEAR(glm::distance(shoulder, elbow), 0.35f, 1e-4f);
    EXPECT_NEAR(glm::distance(elbow, wrist), 0.3f, 1e-4f);
    // Bent away from the root, on the pole's side of the limb.
    const glm::vec3 limb = wrist - shoulder;
    const glm::vec3 toPole = glm::vec3(0.0f) - shoulder;
    const glm::vec3 bend = elbow - shoulder;
    // The two cross products point the same way when elbow and pole lie on the same side of the
    // limb. At rest the limb is (0.55, 0, 0) and the pole lies below it, so an elbow below the
    // limb gives a positive product. The small negative bound allows for rounding when the arm is
    // nearly straight.
    EXPECT_GT(glm::dot(glm::cross(limb, bend), glm::cross(limb, toPole)), -1e-6f);
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(rig_test::finite(out.jointTransforms[static_cast<std::size_t>(j)]));
  }
  EXPECT_TRUE(log.texts(logger::Level::Critical).empty());
}

}  // namespace
