/*
 * Checks the rig's constraint nodes one at a time on hand-made transforms. A node is built from
 * pointers to its inputs and output while these are in their rest arrangement; the test then moves
 * the inputs and calls execute(), which writes through the output pointer. The order matters where
 * a node keeps an offset or limb length from rest, since moving an input before construction would
 * change what it keeps. Expected values are worked out by hand, and degenerate inputs are covered
 * along with the regular ones.
 */
#include <gtest/gtest.h>

#include "rig_fixtures.h"
#include "rig/aim_constraint_node.h"
#include "rig/maintain_offset_direct_map_node.h"
#include "rig/spline_constraint_node.h"
#include "rig/twist_constraint_node.h"
#include "rig/two_joint_ik_constraint_node.h"

namespace {

using namespace rig_test;

TEST(MaintainOffsetMaps, ParentKeepsTheRestOffsetOrSitsOnTheSource) {
  math::Transform source = at(1, 2, 3, aroundZ(0.4f));
  math::Transform destination = at(1.5f, 2, 3, aroundY(0.3f));
  const math::Transform rest = destination;
  runtime_rig::ParentConstraintNode keep(&destination, &source);
  // Nothing has moved since construction, so applying the kept offset must give back the rest
  // pose.
  keep.execute();
  EXPECT_TRUE(near(destination, rest));

  runtime_rig::ParentConstraintNode onSource(&destination, &source);
  // Drops only the position part: the destination lands on the source, while its rotation still
  // keeps the rest offset and turns with it.
  onSource.dropPositionOffset();
  source = at(-1, 0, 0, math::quatMultiply(aroundY(1.0f), source.rotation));
  onSource.execute();
  EXPECT_NEAR(glm::length(position(destination) - position(source)), 0.0f, 1e-6f);
  EXPECT_TRUE(sameRotation(destination.rotation, math::quatMultiply(aroundY(1.0f), rest.rotation)));
}

TEST(MaintainOffsetMaps, PointParentAndOrientFollowTheSource) {
  math::Transform source = at(0, 1, 0);
  glm::vec4 point(1, 1, 0, 1);
  runtime_rig::PointParentConstraintNode follow(&point, &source);
  // The point rests at (1, 0, 0) from the source. A quarter turn about z carries that offset to
  // (0, 1, 0), and adding the source's (0, 1, 0) gives (0, 2, 0).
  source.rotation = aroundZ(1.5707964f);
  follow.execute();
  EXPECT_NEAR(glm::length(glm::vec3(point) - glm::vec3(0, 2, 0)), 0.0f, 1e-5f);

  glm::quat from = aroundY(0.2f);
  glm::quat to = aroundZ(0.5f);
  const glm::quat restTo = to;
  runtime_rig::OrientConstraintNode orient(&to, &from);
  const glm::quat turn = aroundY(0.9f);
  // Multiplied on the left, the turn applies on top of the rest rotation, so the destination is
  // expected to gain the same left factor.
  from = math::quatMultiply(turn, from);
  orient.execute();
  EXPECT_TRUE(sameRotation(to, math::quatMultiply(turn, restTo)));
}

TEST(AimConstraint, AimsXAtTheTargetAndZTowardTheHint) {
  glm::quat destination = aroundY(0.3f);
  const glm::vec4 start(0, 0, 0, 1);
  glm::vec4 target(0, 2, 0, 1);
  glm::vec4 hint(1, 0, 0, 1);
  runtime_rig::AimConstraintNode aim(&destination, &start, &target, &hint);
  aim.execute();
  EXPECT_NEAR(glm::length(math::rotateVector(destination, {1, 0, 0}) - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(math::rotateVector(destination, {0, 0, 1}) - glm::vec3(1, 0, 0)), 0.0f, 1e-5f);
  // The hint now lies on the aim line and gives no direction for Z. The expected result is the
  // identity (glm's constructor takes w first), not the rotation left by the previous execute.
  hint = glm::vec4(0, 5, 0, 1);
  aim.execute();
  EXPECT_EQ(destination, glm::quat(1, 0, 0, 0));
}

// Upper arm 0.3 and forearm 0.25 along x from the origin, pole toward -z.
struct IkFixture {
  glm::vec4 start{0, 0, 0, 1};
  glm::quat startRotation{1, 0, 0, 0};
  math::Transform mid = at(0.3f, 0, 0);
  math::Transform end = at(0.55f, 0, 0);
  glm::vec4 goal{0.5f, 0.0f, 0.0f, 1.0f};
  glm::vec4 pole{0.3f, 0.0f, -1.0f, 1.0f};
};

TEST(TwoJointIK, PlacesTheMidJointAtTheLimbLengths) {
  struct Case {
    glm::vec4 goal;
    float startToMid;
    float midToGoal;
  };
  const Case cases[] = {
      {{0.0f, 0.4f, 0.0f, 1.0f}, 0.3f, 0.25f},             // within reach
      {{0.0f, 0.55f, 0.0f, 1.0f}, 0.3f, 0.25f},            // exactly at reach: straight
      {{0.0f, 1.1f, 0.0f, 1.0f}, 1.1f * 0.3f / 0.55f, 1.1f * 0.25f / 0.55f},  // beyond: stretched
  };
  for (const Case& c : cases) {
    IkFixture f;
    // Built while the limb is straight along x, so the lengths 0.3 and 0.55 - 0.3 = 0.25 come from
    // rest. Goal and pole move only afterwards.
    runtime_rig::TwoJointIKConstraintNode ik(&f.start, &f.startRotation, &f.mid, f.end, &f.goal, &f.pole);
    ASSERT_TRUE(ik.isSolvable());
    f.goal = c.goal;
    f.pole = glm::vec4(0.0f, 0.2f, -1.0f, 1.0f);
    ik.execute();
    EXPECT_NEAR(glm::length(position(f.mid) - glm::vec3(f.start)), c.startToMid, 1e-4f);
    EXPECT_NEAR(glm::length(glm::vec3(f.goal) - position(f.mid)), c.midToGoal, 1e-4f);
    // The pole lies at z = -1. The straight cases end at z near 0, hence the small tolerance.
    EXPECT_LE(f.mid.translation.z, 1e-5f) << "bends toward the pole";
    // The upper segment's rest direction (x) now points at the mid joint.
    const glm::vec3 upper = glm::normalize(position(f.mid) - glm::vec3(f.start));
    EXPECT_NEAR(glm::length(math::rotateVector(f.startRotation, {1, 0, 0}) - upper), 0.0f, 1e-4f);
  }
}

TEST(TwoJointIK, DegenerateInputsWriteNothing) {
  IkFixture f;
  runtime_rig::TwoJointIKConstraintNode ik(&f.start, &f.startRotation, &f.mid, f.end, &f.goal, &f.pole);
  const math::Transform before = f.mid;
  f.goal = f.start;  // no distance to the goal
  ik.execute();
  f.goal = glm::vec4(0.4f, 0, 0, 1);
  f.pole = glm::vec4(0.8f, 0, 0, 1);  // pole in line: no plane
  ik.execute();
  // Exact equality on purpose: after either input the output must be untouched, not merely close.
  EXPECT_EQ(f.mid.translation, before.translation);
  EXPECT_EQ(f.startRotation, glm::quat(1, 0, 0, 0));

  IkFixture zero;
  // Mid and end coincide, so the second segment measures zero. The node reports this up front, and
  // execute() must still leave the mid joint alone instead of dividing its way to NaN.
  zero.end = zero.mid;  // a forearm without length
  runtime_rig::TwoJointIKConstraintNode flat(&zero.start, &zero.startRotation, &zero.mid, zero.end, &zero.goal,
                                             &zero.pole);
  EXPECT_FALSE(flat.isSolvable());
  flat.execute();
  EXPECT_TRUE(finite(zero.mid));
  EXPECT_EQ(zero.mid.translation, glm::vec4(0.3f, 0, 0, 1));
}

TEST(SplineConstraint, FollowsTheCurveBetweenItsEnds) {
  const math::Transform start = at(0, 0, 0);
  math::Transform end = at(0, 1, 0);
  // A scale unlike the start's makes it visible which end the result was taken from.
  end.scale = glm::vec4(2, 2, 2, 1);
  for (float t : {0.0f, 1.0f}) {
    math::Transform destination;
    runtime_rig::SplineConstraintNode spline(&destination, &start, &end, t, glm::vec4(0, 1, 0, 0), 1.0f / 3.0f, false);
    spline.execute();
    const math::Transform& expected = t == 0.0f ? start : end;
    EXPECT_NEAR(glm::length(position(destination) - position(expected)), 0.0f, 1e-5f) << t;
    EXPECT_EQ(destination.scale, expected.scale) << t;
  }
  // Both ends on one point: no tangent, nothing written.
  math::Transform destination = at(5, 5, 5);
  runtime_rig::SplineConstraintNode flat(&destination, &start, &start, 0.5f, glm::vec4(0, 1, 0, 0), 0.0f, false);
  flat.execute();
  EXPECT_EQ(destination.translation, glm::vec4(5, 5, 5, 1));
}

TEST(SplineConstraint, Stable720InterpolatesTheLongWay) {
  const math::Transform start = at(0, 0, 0);
  // Four radians one way equal about 2.28 the other way. Halfway is 2.0 along the long way and
  // about -1.14 along the short one, so the two modes cannot be confused.
  const math::Transform end = at(0, 1, 0, aroundY(4.0f));  // more than half a turn
  math::Transform shortWay;
  math::Transform longWay;
  runtime_rig::SplineConstraintNode slerp(&shortWay, &start, &end, 0.5f, glm::vec4(0, 1, 0, 0), 0.3f, false);
  runtime_rig::SplineConstraintNode mix(&longWay, &start, &end, 0.5f, glm::vec4(0, 1, 0, 0), 0.3f, true);
  slerp.execute();
  mix.execute();
  EXPECT_TRUE(sameRotation(longWay.rotation, aroundY(2.0f), 1e-3f));
  EXPECT_FALSE(sameRotation(shortWay.rotation, aroundY(2.0f), 1e-3f));
}

TEST(TwistConstraint, BlendsTheRotationsOfBothEnds) {
  const math::Transform a = at(0, 0, 0);
  math::Transform b = at(1, 0, 0);
  // Quaternions hold half angles: sin(0.5) and cos(0.5) stand for the full twist of one radian,
  // 0.25 for half of it. math::quat takes w last, glm::quat first.
  const struct {
    float percent;
    glm::quat expected;
  } cases[] = {{0.0f, glm::quat(1, 0, 0, 0)}, {1.0f, math::quat(std::sin(0.5f), 0, 0, std::cos(0.5f))},
               {0.5f, math::quat(std::sin(0.25f), 0, 0, std::cos(0.25f))}};
  for (const auto& c : cases) {
    // The previous pass left B twisted; it must be back at rest before the node is built.
    b.rotation = glm::quat(1, 0, 0, 0);
    math::Transform destination = at(0.5f, 0.1f, 0);
    runtime_rig::TwistConstraintNode twist(&destination, &a, &b, c.percent);
    b.rotation = math::quat(std::sin(0.5f), 0, 0, std::cos(0.5f));  // B twists one radian about the line
    twist.execute();
    EXPECT_TRUE(sameRotation(destination.rotation, c.expected)) << c.percent;
    // The destination starts 0.1 off the line between the ends. The twist may change its rotation
    // but must not move it.
    EXPECT_NEAR(destination.translation.x, 0.5f, 1e-5f);
    EXPECT_NEAR(destination.translation.y, 0.1f, 1e-5f);
  }
}

}  // namespace
