/*
 * Tests the head and spine solver on the full IK rig and the aim solver on the small one. The
 * fixture computes character-space matrices from the default pose, keeps a rest copy, and gives
 * the solver a pointer to the live matrices. A test moves head and wrists with track, calls solve,
 * and reads the result from the same matrices. Body facing carries over from one solve to the next
 * and also depends on the manual clock, so the order of calls matters.
 */
#include <chrono>
#include <cmath>
#include <optional>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "animation/pose.h"
#include "animation/pose_operations.h"
#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_math.h"
#include "animation/ik/simple_aim_ik_solver.h"
#include "animation/ik/simple_head_spine_ik_solver.h"
#include "ik_test_rig.h"
#include "testkit/manual_clock.h"

namespace {

using animation::ik::matrixOf;
using animation::ik::positionOf;

constexpr float kDegree = 3.14159265f / 180.0f;

struct HeadSpine : ::testing::Test {
  HeadSpine() {
    joints.resolve(*rig);
    pose = rig->defaultPose->jointTransforms;
    // One pass is enough because a parent's matrix must already be computed when its child is
    // reached, which needs parents to come before children in the rig.
    for (std::size_t j = 0; j < pose.size(); ++j) {
      const std::int32_t parent = rig->parents[j];
      matrices[j] = parent < 0 ? matrixOf(pose[j]) : matrices[static_cast<std::size_t>(parent)] * matrixOf(pose[j]);
    }
    rest = matrices;
    // The solver is built last, when indices and matrices are ready. It gets the raw data pointer,
    // so the vector must not be resized afterwards; the tests only write single elements.
    solver.emplace(joints, rig, matrices.data(), clock);
  }
  glm::vec3 at(std::int32_t joint) const { return positionOf(matrices[static_cast<std::size_t>(joint)]); }
  // The head turned by yaw degrees and the wrists just in front of (or behind) it.
  void track(float yaw, bool handsBehind = false) {
    const glm::quat turn = glm::angleAxis(yaw * kDegree, glm::vec3(0, 1, 0));
    // The head is placed from the rest pose, not from its current position, so repeated calls do
    // not add up.
    const glm::vec3 head = positionOf(rest[static_cast<std::size_t>(joints.head)]) + glm::vec3(0, 0, 0.02f);
    matrices[static_cast<std::size_t>(joints.head)] = matrixOf(turn, head);
    const glm::vec3 facing = turn * glm::vec3(0, 0, 1);
    // The hands are 2 cm before or behind the head along its facing and 30 cm below it, taking
    // units as metres. Only their side changes between the two cases.
    const glm::vec3 hands = head + facing * (handsBehind ? -0.02f : 0.02f) - glm::vec3(0, 0.3f, 0);
    for (std::int32_t wrist : {joints.leftArm.end, joints.rightArm.end})
      matrices[static_cast<std::size_t>(wrist)] = matrixOf(glm::quat(1, 0, 0, 0), hands);
  }
  float facingYaw() const {
    // Facing along +z gives 0 degrees and along +x gives 90, hence x as the first argument of
    // atan2.
    const glm::vec3 z = solver->bodyFacing() * glm::vec3(0, 0, 1);
    return std::atan2(z.x, z.z) / kDegree;
  }

  std::shared_ptr<animation::Hierarchy> rig = animation_test::ikRig();
  animation::IkJointIndices joints;
  std::vector<math::Transform> pose;
  // Members are initialised in the order of declaration, so rig has to stay above this one, whose
  // size comes from it.
  std::vector<glm::mat4> matrices = std::vector<glm::mat4>(rig->getJointCount());
  std::vector<glm::mat4> rest;
  testkit::ManualClock clock;
  animation::IkReferenceFrames frames;
  std::optional<animation::SimpleHeadSpineIkSolver> solver;
};

TEST_F(HeadSpine, FacingSnapsOnceThenFollowsSlowerWhileTheHandsSwitchSides) {
  track(90.0f);
  solver->solve(pose, frames);
  EXPECT_NEAR(facingYaw(), 90.0f, 0.01f);  // the first solve sees a jump from the origin
  track(180.0f);
  solver->solve(pose, frames);
  EXPECT_NEAR(facingYaw(), 99.0f, 0.01f);  // a tenth of the remaining 90 degrees
  track(180.0f, true);
  solver->solve(pose, frames);
  EXPECT_NEAR(facingYaw(), 99.0f + 0.05f * 81.0f, 0.01f);  // hands behind: the switch window's slow rate
  // 500 ms after the switch the slow rate still holds: from 103.05 the facing moves by 0.05 *
  // 76.95 to about 106.9 degrees.
  clock.advance(std::chrono::milliseconds(500));
  const float before = facingYaw();
  solver->solve(pose, frames);
  EXPECT_NEAR(facingYaw(), before + 0.05f * (180.0f - before), 0.01f);
  // Now 1100 ms have passed since the switch, and the rate is back at a tenth of the remaining
  // angle.
  clock.advance(std::chrono::milliseconds(600));
  const float later = facingYaw();
  solver->solve(pose, frames);
  EXPECT_NEAR(facingYaw(), later + 0.1f * (180.0f - later), 0.01f);  // the window has closed
}

TEST_F(HeadSpine, BodyHangsUnderTheHeadAtItsRestDistances) {
  // With the blend off the neck takes over the head's rotation exactly, which the dot product near
  // the end relies on.
  solver->neckBlend = false;
  track(40.0f);
  // The fourth component added is 0, so the matrix keeps its 1 there and stays a valid transform.
  matrices[static_cast<std::size_t>(joints.head)][3] += glm::vec4(0.2f, -0.15f, 0.1f, 0.0f);
  // A copy is needed, as solve writes into matrices; the reference taken afterwards sees the
  // solved root.
  const glm::mat4 root = matrices[static_cast<std::size_t>(joints.root)];
  solver->solve(pose, frames);
  const glm::mat4& solvedRoot = matrices[static_cast<std::size_t>(joints.root)];
  EXPECT_FLOAT_EQ(solvedRoot[3].y, root[3].y);  // the root keeps its height and rotation
  EXPECT_NEAR(std::fabs(glm::dot(animation::ik::rotationOf(solvedRoot), animation::ik::rotationOf(root))), 1.0f, 1e-6f);
  const float restNeckToHips = glm::length(positionOf(rest[static_cast<std::size_t>(joints.neck)]) -
                                           positionOf(rest[static_cast<std::size_t>(joints.hips)]));
  EXPECT_NEAR(glm::length(at(joints.neck) - at(joints.hips)), restNeckToHips, 1e-4f);
  // The root follows the hips sideways although its height is fixed.
  EXPECT_NEAR(solvedRoot[3].x, at(joints.hips).x, 1e-5f);
  const glm::quat head = animation::ik::rotationOf(matrices[static_cast<std::size_t>(joints.head)]);
  EXPECT_NEAR(std::fabs(glm::dot(animation::ik::rotationOf(matrices[static_cast<std::size_t>(joints.neck)]), head)), 1.0f, 1e-5f);
  EXPECT_NEAR(positionOf(frames.body).y, at(joints.chest).y, 1e-5f);
}

TEST(SimpleAimIk, PointsTheOriginAtTheTargetAndPutsTheEndOnIt) {
  auto rig = animation_test::smallRig();
  animation::SimpleAimIkSolver aim(rig, 1, 2);
  animation::Pose pose(rig);
  pose.resetToDefault();
  math::Transform target;
  // Joint 1 sits at (1, 1, 0), so the target is about 2.45 away, while joint 2 rests only 1 away.
  // Turning alone cannot reach it; the solver also has to change the end's distance.
  target.translation = glm::vec4(0.0f, 3.0f, 1.0f, 1.0f);
  aim.solve(target, pose);
  const math::Transform end = animation::getCharacterSpaceJointTransform(pose, 2);
  EXPECT_NEAR(glm::length(glm::vec3(end.translation) - glm::vec3(target.translation)), 0.0f, 1e-5f);

  math::Transform onOrigin;
  // With the target on the origin joint there is no direction to aim in. The rotation must stay as
  // it was, and the end's offset shrinks to zero.
  onOrigin.translation = animation::getCharacterSpaceJointTransform(pose, 1).translation;
  const glm::quat before = pose.jointTransforms[1].rotation;
  aim.solve(onOrigin, pose);
  EXPECT_NEAR(std::fabs(glm::dot(pose.jointTransforms[1].rotation, before)), 1.0f, 1e-5f);
  EXPECT_FLOAT_EQ(pose.jointTransforms[2].translation.x, 0.0f);
}

}  // namespace
