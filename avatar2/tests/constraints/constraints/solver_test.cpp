/*
 * Runs the constraint solver on a small upper body skeleton. Data must be initialized after a
 * hierarchy is set; a solve then moves bodies to follow the pose, applies the constraints and
 * writes the results back into the same pose. Because the pose is both input and output, the tests
 * take care over when they reset it and when they shift a joint. The later tests cover statistics
 * and data added or removed at run time.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "animation/pose.h"
#include "fixtures.h"
#include "assets/constraint_solver_data_item.h"
#include "constraints/constraint_solver.h"
#include "constraints/constraint_type.h"

namespace {

using constraints::ConstraintSolver;

constexpr float kFrame = 1.0f / 60.0f;

class SolverTest : public testing::Test {
 protected:
  SolverTest() {
    constraints::registerConstraintTypes();
    solver.setHierarchy(hierarchy);
    pose.resetToDefault();
  }

  // A failed ASSERT returns from this helper alone, so the calling test carries on after it.
  void initializeWith(const std::string& text) {
    auto item = asset::makeConstraintSolverDataItem(text.data(), text.size(), "test", 1);
    ASSERT_TRUE(item);
    std::string error;
    ASSERT_TRUE(solver.initialize(*item, error)) << error;
  }
  void initializeUpperBody() { initializeWith(constraint_fixtures::readDataFile("upper_body.constraints")); }

  // The argument is a position in the solver's binding list, not the Id in the JSON. The two
  // differ for added data, where Id 20 is binding 10.
  constraints::Body& body(std::size_t binding) { return *solver.bindings()[binding].body.get(); }
  glm::vec3 characterPosition(std::string_view joint) {
    return glm::vec3(animation::computeCharacterSpaceTransform(pose, hierarchy->findJointIndex(joint)).translation);
  }
  // Gives a reference into the pose, so writing to it changes the input of the next solve.
  math::Transform& local(std::string_view joint) {
    return pose.jointTransforms[static_cast<std::size_t>(hierarchy->findJointIndex(joint))];
  }

  // The pose is built from the hierarchy, so the hierarchy has to be declared first.
  std::shared_ptr<animation::Hierarchy> hierarchy = constraint_fixtures::makeUpperBodyHierarchy();
  animation::Pose pose{hierarchy};
  ConstraintSolver solver;
};

TEST_F(SolverTest, GenerationCountsEveryInitialization) {
  EXPECT_EQ(solver.generation(), -1);
  initializeUpperBody();
  EXPECT_EQ(solver.generation(), 0);
  EXPECT_EQ(solver.bindings().size(), 10u);
  ConstraintSolver orphan;
  auto item = asset::makeConstraintSolverDataItem("{}", 2, "test", 1);
  std::string error;
  EXPECT_FALSE(orphan.initialize(*item, error));
  EXPECT_EQ(error, "No hierarchy set on constraint solver.");
  // A failed initialization counts as well, taking the generation from -1 to 0.
  EXPECT_EQ(orphan.generation(), 0);
}

TEST_F(SolverTest, UpperBodyConvergesBackToRest) {
  initializeUpperBody();
  solver.resetToPose(pose, true, 1.0f);
  body(1).centerOfMass.x += 0.1f;
  body(3).centerOfMass.z -= 0.05f;
  body(5).centerOfMass.y -= 0.1f;
  // Sixty frames make one second. The pose is not reset in between, so each frame starts from what
  // the previous one wrote.
  for (int frame = 0; frame < 60; ++frame) solver.solve(pose, true, kFrame);
  // The targets are sums of rest offsets: the spine is at 1 + 0.3 = 1.3 in height, the head at 1.6
  // + 0.15 = 1.75, and the lower arm at 0.15 + 0.1 + 0.3 = 0.55 to the side.
  EXPECT_NEAR(glm::length(body(1).centerOfMass - glm::vec3(0, 1.3f, 0)), 0.0f, 5e-3f);
  EXPECT_NEAR(glm::length(body(3).centerOfMass - glm::vec3(0, 1.75f, 0)), 0.0f, 5e-3f);
  EXPECT_NEAR(glm::length(body(5).centerOfMass - glm::vec3(0.55f, 1.6f, 0)), 0.0f, 5e-3f);
  EXPECT_NEAR(glm::length(characterPosition("LeftHand") - glm::vec3(0.85f, 1.6f, 0)), 0.0f, 5e-3f);
}

TEST_F(SolverTest, BodiesFollowThePoseAndChildrenFollowWrittenJoints) {
  initializeUpperBody();
  solver.resetToPose(pose, true, 1.0f);
  for (int frame = 0; frame < 60; ++frame) {
    // The solver writes into the pose, so without this reset the 0.5 would be added on top of the
    // last result in every frame.
    pose.resetToDefault();
    local("Hips").translation.x += 0.5f;
    solver.solve(pose, true, kFrame);
  }
  EXPECT_NEAR(glm::length(body(0).centerOfMass - glm::vec3(0.5f, 1.0f, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(characterPosition("Spine") - glm::vec3(0.5f, 1.3f, 0)), 0.0f, 5e-3f);
  // The shoulder has no body: it keeps its local transform under the written neck.
  EXPECT_NEAR(glm::length(characterPosition("LeftShoulder") - characterPosition("Neck") - glm::vec3(0.15f, 0, 0)), 0.0f,
              1e-5f);
}

TEST_F(SolverTest, DisabledBodiesKeepTheirJointsInput) {
  initializeUpperBody();
  body(1).enabled = false;
  local("Spine").rotation = constraint_fixtures::about({0, 0, 1}, 0.3f);
  // A copy, not a reference, since the solve could change the pose. The comparison is exact
  // because a disabled body must leave its joint alone.
  const math::Transform input = local("Spine");
  solver.solve(pose, true, kFrame);
  EXPECT_EQ(local("Spine").rotation, input.rotation);
  EXPECT_EQ(local("Spine").translation, input.translation);
}

TEST_F(SolverTest, OnlySetJointsDriveTheirBodies) {
  initializeUpperBody();
  solver.resetToPose(pose, true, 1.0f);
  local("Hips").translation.x += 0.5f;
  // Clears the mask of joint 0, the hips, so their shifted transform must not reach the body.
  pose.setMask.jointMask[0] = 0;
  solver.solve(pose, true, kFrame);
  EXPECT_NEAR(body(0).centerOfMass.x, 0.0f, 1e-6f);
  // The first solve wrote the body's x of 0 back to the hips, so this shift ends at 0.5 and not at
  // 1.0. Passing false makes the solver ignore the cleared mask.
  local("Hips").translation.x += 0.5f;
  solver.solve(pose, false, kFrame);
  EXPECT_NEAR(body(0).centerOfMass.x, 0.5f, 1e-6f);
}

TEST_F(SolverTest, ShortFramesOnlyWriteTheBodies) {
  initializeUpperBody();
  solver.setStatisticsEnabled(true);
  local("Hips").translation.x += 0.5f;
  // The frame is so short that the solver skips taking in the pose: the body stays at 0 and the
  // hips are put back onto it, losing their 0.5.
  solver.solve(pose, true, 1.0f / 70000.0f);
  EXPECT_EQ(body(0).centerOfMass.x, 0.0f);
  EXPECT_NEAR(local("Hips").translation.x, 0.0f, 1e-6f);
  for (const char* name : {"MinWorkDone", "MaxWorkDone", "AvgWorkDone", "BodyCount", "DeltaTime"}) {
    // Starting from -1 proves that the zero was written by the call.
    float value = -1.0f;
    EXPECT_TRUE(solver.getStatistic(name, value)) << name;
    EXPECT_EQ(value, 0.0f) << name;
  }
}

TEST_F(SolverTest, ReportsItsStatistics) {
  initializeUpperBody();
  float value = 7.0f;
  // With statistics off the query fails and leaves the value as it was.
  EXPECT_FALSE(solver.getStatistic("BodyCount", value));
  EXPECT_EQ(value, 7.0f);
  solver.setStatisticsEnabled(true);
  // Moves a body off its rest position so that the constraints have work to do and the maximum is
  // above zero.
  body(1).centerOfMass.x += 0.1f;
  solver.solve(pose, true, kFrame);
  float count = 0, minimum = 0, maximum = 0, average = 0, delta = 0;
  ASSERT_TRUE(solver.getStatistic("BodyCount", count));
  ASSERT_TRUE(solver.getStatistic("MinWorkDone", minimum));
  ASSERT_TRUE(solver.getStatistic("MaxWorkDone", maximum));
  ASSERT_TRUE(solver.getStatistic("AvgWorkDone", average));
  ASSERT_TRUE(solver.getStatistic("DeltaTime", delta));
  EXPECT_EQ(count, 6.0f);  // the movable bodies
  EXPECT_EQ(delta, kFrame);
  EXPECT_LE(minimum, average);
  EXPECT_LE(average, maximum);
  EXPECT_GT(maximum, 0.0f);
  // Statistic names are case-sensitive.
  EXPECT_FALSE(solver.getStatistic("bodycount", value));
}

TEST_F(SolverTest, StatisticsWithoutMovableBodies) {
  initializeWith(constraint_fixtures::readDataFile("pelvis_only.constraints"));
  solver.setStatisticsEnabled(true);
  solver.solve(pose, true, kFrame);
  float value = 0;
  ASSERT_TRUE(solver.getStatistic("MinWorkDone", value));
  // With no movable body to measure, the minimum and maximum stay at the largest float and its
  // negative, while the average is 0 and not the result of a division by zero.
  EXPECT_EQ(value, 3.4028235e38f);
  ASSERT_TRUE(solver.getStatistic("MaxWorkDone", value));
  EXPECT_EQ(value, -3.4028235e38f);
  ASSERT_TRUE(solver.getStatistic("AvgWorkDone", value));
  EXPECT_EQ(value, 0.0f);
}

TEST_F(SolverTest, ResetToPoseLeavesEveryBodyFinite) {
  initializeUpperBody();
  body(1).angularVelocity = glm::vec3(30.0f, 0.0f, 0.0f);
  body(1).linearVelocity = glm::vec3(0.0f, 5.0f, 0.0f);
  solver.resetToPose(pose, true, 1.0f);
  for (std::size_t i = 0; i < solver.bindings().size(); ++i) {
    const auto& b = body(i);
    // One NaN or infinity makes the whole sum non-finite, so a single check covers all components.
    EXPECT_TRUE(std::isfinite(b.centerOfMass.x + b.centerOfMass.y + b.centerOfMass.z)) << i;
    EXPECT_TRUE(std::isfinite(b.rotation.x + b.rotation.y + b.rotation.z + b.rotation.w)) << i;
  }
  EXPECT_EQ(body(0).linearVelocity, glm::vec3(0.0f));
  EXPECT_EQ(body(0).angularVelocity, glm::vec3(0.0f));
}

// Two free bodies pulled together by a joint, in a pass of its own.
std::string pairData(int passId, int first, const char* tag) {
  // Two ids are used, first and first + 1, so calls for the same solver need starting values at
  // least two apart. The first body has inverse mass 0 and stays put; the second starts at x = 1
  // and is the one the joint pulls to 0.
  const std::string a = std::to_string(first);
  const std::string b = std::to_string(first + 1);
  return R"({"BodyData": {"Version": 0, "Bodies": [{"Id": )" + a +
         R"(, "InverseMass": 0, "Integrated": false}, {"Id": )" + b +
         R"(, "InverseMass": 1, "Integrated": false, "CenterOfMass": {"X": 1}}]},
      "SolvePassData": {"Version": 0, "SolvePasses": [{"Id": )" +
         std::to_string(passId) + R"(, "Constraints": [{"Type": "SphericalJoint", "BodyA": )" + a + R"(, "BodyB": )" +
         b + R"(, "Tag": ")" + tag + R"("}]}]}})";
}

TEST_F(SolverTest, AddedDataJoinsAndLegsAreLeftOut) {
  initializeUpperBody();
  std::string error;
  ASSERT_TRUE(solver.addData(pairData(5, 20, "Legs"), error)) << error;
  ASSERT_TRUE(solver.addData(pairData(6, 30, "legs"), error)) << error;
  EXPECT_EQ(solver.generation(), 0);
  // Ten bindings from the file plus two pairs: ids 20 and 21 are bindings 10 and 11, ids 30 and 31
  // are 12 and 13. Adding data does not raise the generation. The tag match is case-sensitive, so
  // the pair tagged "legs" is still solved.
  ASSERT_EQ(solver.bindings().size(), 14u);
  solver.solve(pose, true, kFrame);
  EXPECT_EQ(body(11).centerOfMass.x, 1.0f);  // tagged "Legs": disabled
  EXPECT_NEAR(body(13).centerOfMass.x, 0.0f, 1e-5f);

  // Pulls the body away again, so that a joint surviving the removal would show by drawing it back
  // to 0.
  body(13).centerOfMass.x = 1.0f;
  ASSERT_TRUE(solver.removeData(R"({"SolvePassData": {"SolvePasses": [{"Id": 6, "Constraints": [{}]}]}})", error));
  solver.solve(pose, true, kFrame);
  EXPECT_EQ(body(13).centerOfMass.x, 1.0f);

  ASSERT_TRUE(solver.removeData(
      R"({"BodyData": {"Bodies": [{"Id": 31}]}, "SolvePassData": {"SolvePasses": [{"Id": 5}]}})", error));
  // Removing id 31 invalidates the handle but keeps its slot, so the positions of the other
  // bindings do not shift.
  EXPECT_FALSE(solver.bindings()[13].body.isValid());
  EXPECT_TRUE(solver.bindings()[12].body.isValid());
  EXPECT_FALSE(solver.removeData("{", error));
}

// Adding data has the same precondition as initialize and reports it with the same text.
TEST_F(SolverTest, AddDataNeedsAHierarchy) {
  ConstraintSolver orphan;
  std::string error;
  EXPECT_FALSE(orphan.addData(pairData(0, 0, ""), error));
  EXPECT_EQ(error, "No hierarchy set on constraint solver.");
}

}  // namespace
