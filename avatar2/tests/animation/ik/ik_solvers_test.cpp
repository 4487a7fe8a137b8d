/*
 * Checks the limb and shoulder solvers directly on raw transform arrays, without layers. The
 * fixture keeps two views of one skeleton: local transforms in the pose and character matrices,
 * whose buffer the solvers point into. A test writes the wanted end joint into the matrices, calls
 * solve, and then rebuilds positions from the local transforms alone, so the check does not lean
 * on the solver's own matrices. A solver has to be built after the matrices are assigned, since an
 * assignment may replace the buffer it holds.
 */
#include <cmath>

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "animation/pose.h"
#include "animation/ik/ik_joint_indices.h"
#include "animation/ik/ik_math.h"
#include "animation/ik/simple_limb_ik_solver.h"
#include "animation/ik/simple_shoulder_ik_solver.h"
#include "ik_test_rig.h"
#include "core/math/matrix.h"

namespace {

using animation::ik::positionOf;

// A rig at rest: its pose, its character matrices and the rest body frame.
struct IkSolvers : ::testing::Test {
  IkSolvers() {
    joints.resolve(*rig);
    pose = rig->defaultPose->jointTransforms;
    matrices = characterMatrices(pose);
    // The body frame turns with the root but has its origin at the chest. Its inverse is stored
    // beside it, so the two have to be set together.
    frames.body = animation::ik::matrixOf(animation::ik::rotationOf(matrices[static_cast<std::size_t>(joints.root)]),
                                          positionOf(matrices[static_cast<std::size_t>(joints.chest)]));
    frames.inverseBody = math::inverse(frames.body);
  }
  // Every joint's matrix from the local transforms alone.
  std::vector<glm::mat4> characterMatrices(const std::vector<math::Transform>& local) const {
    // One forward pass is enough because parents come before their children in the rig; a child
    // listed first would be multiplied by a matrix not yet filled in.
    std::vector<glm::mat4> out(local.size());
    for (std::size_t j = 0; j < local.size(); ++j) {
      const std::int32_t parent = rig->parents[j];
      const glm::mat4 m = animation::ik::matrixOf(local[j]);
      out[j] = parent < 0 ? m : out[static_cast<std::size_t>(parent)] * m;
    }
    return out;
  }
  // Reads the local pose, so it shows what a solve wrote there. A target put into the matrices by
  // aimHand does not show up here until a solver has acted on it.
  glm::vec3 solvedPosition(std::int32_t joint) const {
    return positionOf(characterMatrices(pose)[static_cast<std::size_t>(joint)]);
  }
  glm::vec3 restPosition(std::int32_t joint) const { return positionOf(restMatrices[static_cast<std::size_t>(joint)]); }
  // The last argument picks the limb type: 0 is an arm and 1 a leg, as side 0 is left and 1 right.
  // The solver keeps the raw matrix pointer, so the vector must not be reallocated or replaced
  // while the solver is in use.
  animation::SimpleLimbIkSolver arm(std::int32_t side) { return {joints, rig, matrices.data(), side, 0}; }
  // Writes the wanted hand: the rest rotation at target.
  void aimHand(std::int32_t wrist, const glm::vec3& target, const glm::quat& rotation) {
    // The target goes in through the end joint's own matrix, which the solver reads as its goal.
    // The pose is left alone, so until the solve the two views disagree on purpose.
    matrices[static_cast<std::size_t>(wrist)] = animation::ik::matrixOf(rotation, target);
  }

  std::shared_ptr<animation::Hierarchy> rig = animation_test::ikRig();
  animation::IkJointIndices joints;
  std::vector<math::Transform> pose;
  std::vector<glm::mat4> matrices;
  // A separate copy of the rest state, because solves and aimHand overwrite the matrices. It needs
  // the rig, which is declared above it and so is ready.
  std::vector<glm::mat4> restMatrices = characterMatrices(rig->defaultPose->jointTransforms);
  animation::IkReferenceFrames frames;
};

TEST_F(IkSolvers, ArmReachesATargetInReachWithTheWantedRotation) {
  for (std::int32_t side : {0, 1}) {
    const auto& limb = side == 0 ? joints.leftArm : joints.rightArm;
    pose = rig->defaultPose->jointTransforms;
    matrices = characterMatrices(pose);
    // Built anew for each side, after the matrices were reassigned above; an older solver could
    // point into a freed buffer.
    auto solver = arm(side);
    const glm::vec3 shoulder = restPosition(limb.upper);
    const float sideSign = side == 0 ? 1.0f : -1.0f;
    // The target is about 0.377 from the shoulder. With bones of 0.28 and 0.25 the reach runs from
    // 0.03 to 0.53, so the elbow bends and no stretch is needed.
    const glm::vec3 target = shoulder + glm::vec3(sideSign * 0.25f, -0.2f, 0.2f);
    const glm::quat wanted = glm::angleAxis(0.5f, glm::normalize(glm::vec3(1, 1, 0)));
    aimHand(limb.end, target, wanted);
    solver.solve(pose, frames);
    const glm::vec3 end = solvedPosition(limb.end);
    EXPECT_NEAR(glm::length(end - target), 0.0f, 1e-4f) << side;
    const glm::quat endRotation = animation::ik::rotationOf(characterMatrices(pose)[static_cast<std::size_t>(limb.end)]);
    // A quaternion and its negative are the same rotation, so the absolute value of the dot
    // product is compared with 1.
    EXPECT_NEAR(std::fabs(glm::dot(endRotation, wanted)), 1.0f, 1e-4f) << side;
    // Both bones keep their rest lengths.
    EXPECT_NEAR(glm::length(solvedPosition(limb.lower) - shoulder), solver.upperLength(), 1e-4f);
    EXPECT_NEAR(glm::length(end - solvedPosition(limb.lower)), solver.lowerLength(), 1e-4f);
  }
}

// The local transforms a solve writes rebuild the character matrices it holds, the
// twist and part joints' included, with unit rotations in the sign quat_cast gives.
TEST_F(IkSolvers, SolvedLocalTransformsRebuildTheSolvedMatrices) {
  struct Case {
    std::int32_t side;
    std::int32_t limbType;
  } cases[] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
  for (const Case& c : cases) {
    pose = rig->defaultPose->jointTransforms;
    matrices = characterMatrices(pose);
    animation::SimpleLimbIkSolver solver(joints, rig, matrices.data(), c.side, c.limbType);
    const auto& limb = c.limbType == 0 ? (c.side == 0 ? joints.leftArm : joints.rightArm)
                                       : (c.side == 0 ? joints.leftLeg : joints.rightLeg);
    const float sideSign = c.side == 0 ? 1.0f : -1.0f;
    // The distance is about 0.433, inside both the arm's 0.53 and the leg's 0.84, so one offset
    // serves the four cases.
    aimHand(limb.end, restPosition(limb.upper) + glm::vec3(sideSign * 0.25f, -0.25f, 0.25f),
            glm::angleAxis(0.7f, glm::normalize(glm::vec3(1, 2, 3))));
    solver.solve(pose, frames);
    std::vector<std::int32_t> solved = {limb.upper, limb.lower, limb.end, limb.lowerPart};
    solved.insert(solved.end(), limb.upperTwists.begin(), limb.upperTwists.end());
    solved.insert(solved.end(), limb.lowerTwists.begin(), limb.lowerTwists.end());
    const std::vector<glm::mat4> rebuilt = characterMatrices(pose);
    for (std::int32_t joint : solved) {
      const auto j = static_cast<std::size_t>(joint);
      const glm::quat local = pose[j].rotation;
      EXPECT_NEAR(glm::length(local), 1.0f, 1e-5f) << joint;
      // An exact comparison: the stored rotation must already have the sign the helper would
      // choose. A flipped quaternion would be the same rotation and pass the other checks, but
      // fail here.
      EXPECT_EQ(animation::ik::withLargestPositive(local), local) << joint;
      // The matrix the solver left behind is compared with the one rebuilt through the parents. A
      // joint whose local transform was worked out against a stale parent would show up as a gap.
      EXPECT_NEAR(glm::length(positionOf(rebuilt[j]) - positionOf(matrices[j])), 0.0f, 1e-5f) << joint;
      EXPECT_NEAR(std::fabs(glm::dot(animation::ik::rotationOf(rebuilt[j]), animation::ik::rotationOf(matrices[j]))),
                  1.0f, 1e-5f)
          << joint;
    }
  }
}

TEST_F(IkSolvers, FarTargetsAreClampedAtOneAndAHalfChainLengths) {
  const auto& limb = joints.leftArm;
  const glm::vec3 shoulder = restPosition(limb.upper);
  struct Case {
    float stretchRatio;
    // With a chain of 0.53 the target lies 1.06 away. A stretch ratio of 1 ends the hand at 0.795,
    // one and a half chains, and a ratio of 0 ends it at 0.53, the unstretched length.
    float reach;  // in chain lengths
  } cases[] = {{1.0f, 1.5f}, {0.0f, 1.0f}};
  for (const Case& c : cases) {
    pose = rig->defaultPose->jointTransforms;
    matrices = characterMatrices(pose);
    auto solver = arm(0);
    solver.stretchRatio = c.stretchRatio;
    const float chain = solver.upperLength() + solver.lowerLength();
    const glm::vec3 direction = glm::normalize(glm::vec3(1.0f, -0.3f, 0.4f));
    aimHand(limb.end, shoulder + 2.0f * chain * direction, glm::quat(1, 0, 0, 0));
    solver.solve(pose, frames);
    const glm::vec3 end = solvedPosition(limb.end);
    EXPECT_NEAR(glm::length(end - shoulder) / chain, c.reach, 0.01f) << c.stretchRatio;
    // A dot product of 0.999 allows about 2.6 degrees between the hand's direction and the
    // target's.
    EXPECT_GT(glm::dot(glm::normalize(end - shoulder), direction), 0.999f) << c.stretchRatio;  // almost straight
  }
}

TEST_F(IkSolvers, ElbowBendsTowardThePole) {
  const auto& limb = joints.leftArm;
  auto solver = arm(0);
  solver.elbowHint = false;  // pole: below and behind the shoulder in the body frame
  const glm::vec3 shoulder = restPosition(limb.upper);
  const glm::vec3 target = shoulder + glm::vec3(0.3f, 0.0f, 0.2f);
  aimHand(limb.end, target, glm::quat(1, 0, 0, 0));
  solver.solve(pose, frames);
  const glm::vec3 elbow = solvedPosition(limb.lower);
  const glm::vec3 line = glm::normalize(target - shoulder);
  // Removing the part along the shoulder-to-target line leaves the direction in which the elbow
  // sticks out. The target is about 0.36 away, well short of 0.53, so there is a bend to measure;
  // the length check keeps the later normalize away from a zero vector.
  const glm::vec3 out = (elbow - shoulder) - line * glm::dot(elbow - shoulder, line);
  EXPECT_GT(glm::length(out), 0.01f);
  // The expected pole is a point in the body frame, one upper-arm length out, down and back from
  // the chest origin. It gets the same projection as the elbow, as the part along the line says
  // nothing about the bend.
  const glm::vec3 pole = animation::ik::transformPoint(frames.body, glm::vec3(solver.upperLength(), -solver.upperLength(), -solver.upperLength()));
  const glm::vec3 poleOut = (pole - shoulder) - line * glm::dot(pole - shoulder, line);
  EXPECT_GT(glm::dot(glm::normalize(out), glm::normalize(poleOut)), 0.99f);

  // A blend above 1 is cut to 1 by the solve and stored back in the solver, here with the hint
  // switched on.
  solver.hintBlend = 3.0f;
  solver.elbowHint = true;
  solver.solve(pose, frames);
  EXPECT_EQ(solver.hintBlend, 1.0f);
}

TEST_F(IkSolvers, LegKeepsTheFootOnTheFloorUnderTheHips) {
  const auto& limb = joints.rightLeg;
  animation::SimpleLimbIkSolver leg(joints, rig, matrices.data(), 1, 1);
  // Resting ankles are 0.06 above the floor, so lowering the hips by 0.2 puts this one at -0.14.
  // The solve has to lift it to 0 without moving it sideways.
  pose[static_cast<std::size_t>(joints.hips)].translation.y -= 0.2f;  // crouch
  const std::vector<glm::mat4> crouched = characterMatrices(pose);
  std::copy(crouched.begin(), crouched.end(), matrices.begin());  // in place: the solver holds the array
  leg.solve(pose, frames);
  const glm::vec3 ankle = solvedPosition(limb.end);
  EXPECT_NEAR(ankle.y, 0.0f, 1e-4f);
  EXPECT_NEAR(ankle.x, restPosition(limb.end).x, 1e-4f);
  EXPECT_NEAR(ankle.z, restPosition(limb.end).z, 1e-4f);
  // The bones keep their lengths, so the knee bends.
  const glm::vec3 hip = solvedPosition(limb.upper);
  const glm::vec3 knee = solvedPosition(limb.lower);
  EXPECT_NEAR(glm::length(knee - hip), leg.upperLength(), 1e-4f);
  EXPECT_NEAR(glm::length(ankle - knee), leg.lowerLength(), 1e-4f);
  // The hip is now 0.70 above the ankle and the bones add up to 0.84, so a leg of unchanged bone
  // lengths has to bend.
  EXPECT_LT(glm::length(ankle - hip), leg.upperLength() + leg.lowerLength() - 0.01f);
}

TEST_F(IkSolvers, DisabledAndDegenerateSolvesLeaveTheJoints) {
  const auto& limb = joints.leftArm;
  auto solver = arm(0);
  const std::vector<math::Transform> before = pose;
  // One snapshot serves the three attempts below, since none of them may change the pose; a change
  // made by one would also fail the ones after it.
  const auto samePose = [&] {
    for (std::size_t j = 0; j < pose.size(); ++j)
      if (!animation_test::near(pose[j], before[j], 1e-7f)) return false;
    return true;
  };
  aimHand(limb.end, restPosition(limb.upper) + glm::vec3(0.3f, 0.1f, 0.1f), glm::quat(1, 0, 0, 0));
  solver.enabled = false;
  solver.solve(pose, frames);
  EXPECT_TRUE(samePose());
  solver.enabled = true;
  // With no distance between the upper joint and the target there is no direction to aim along, so
  // the solve has to give up before it writes.
  aimHand(limb.end, restPosition(limb.upper), glm::quat(1, 0, 0, 0));  // target on the upper joint
  solver.solve(pose, frames);
  EXPECT_TRUE(samePose());
  // A NaN target must be turned away before the pose is written, or it would spread through the
  // local transforms to the joints below.
  aimHand(limb.end, glm::vec3(std::nanf("")), glm::quat(1, 0, 0, 0));
  solver.solve(pose, frames);
  EXPECT_TRUE(samePose());
}

TEST_F(IkSolvers, ShoulderRisesOnlyForARaisedWrist) {
  const std::int32_t shoulder = joints.leftShoulder;
  const glm::vec3 upperRest = restPosition(joints.leftArm.upper);
  struct Case {
    float wristHeight;  // above the upper arm's rest point
    bool rises;
  } cases[] = {{0.4f, true}, {-0.4f, false}};
  for (const Case& c : cases) {
    pose = rig->defaultPose->jointTransforms;
    matrices = characterMatrices(pose);
    animation::SimpleShoulderIkSolver solver(joints, rig, matrices.data(), 0);
    aimHand(joints.leftArm.end, upperRest + glm::vec3(0.3f, c.wristHeight, 0.0f), glm::quat(1, 0, 0, 0));
    solver.solve(pose, frames);
    const glm::vec3 arm = solvedPosition(joints.leftArm.upper);
    if (c.rises) {
      EXPECT_GT(arm.y, upperRest.y + 0.01f);
    } else {
      // A wrist below the shoulder line must not pull the shoulder down: the upper arm stays at
      // its rest height.
      EXPECT_NEAR(arm.y, upperRest.y, 1e-4f);
    }
    // The shoulder may turn but not stretch, so the distance to the upper arm joint is the rest
    // one in both cases.
    EXPECT_NEAR(glm::length(arm - solvedPosition(shoulder)), glm::length(upperRest - restPosition(shoulder)), 1e-4f);
  }

  // The pose is moved behind the matrices' back. Even a disabled shoulder solver has to refresh
  // the shoulder's matrix from the pose; otherwise the two would differ by this 0.05.
  pose[static_cast<std::size_t>(shoulder)].translation.z += 0.05f;
  animation::SimpleShoulderIkSolver disabled(joints, rig, matrices.data(), 0);
  disabled.enabled = false;
  disabled.solve(pose, frames);
  EXPECT_NEAR(positionOf(matrices[static_cast<std::size_t>(shoulder)]).z, solvedPosition(shoulder).z, 1e-6f);
}

}  // namespace
