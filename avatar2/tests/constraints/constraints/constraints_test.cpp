/*
 * Relaxes constraints in small worlds and compares the resulting body poses with values worked out
 * by hand. A typical test adds bodies to a ConstraintWorld, builds one constraint from JSON that
 * names them by id, calls relax and reads the bodies back. Bodies added with 0.0f as the third
 * argument act as fixed anchors, while those added with 1.0f are free to move. Further tests call
 * the spring and vector math directly, and the last ones feed in degenerate or invalid setups,
 * where results must stay finite or unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "fixtures.h"
#include "constraints/constraint_math.h"
#include "constraints/damped_spring.h"
#include "constraints/twist.h"
#include "constraints/two_bone.h"

namespace {

using namespace constraints;
using constraint_fixtures::about;
using constraint_fixtures::ConstraintWorld;

constexpr float kQuarterPi = 0.78539816f;

// The angle of v about axis, measured from reference.
float angleAbout(const glm::vec3& axis, const glm::vec3& reference, const glm::vec3& v) {
  // Signed by the right-hand rule and within -pi to pi: about Y, going from +X to -Z is +pi/2. The
  // axis must have unit length and be perpendicular to reference; any part of v along the axis
  // then drops out of both terms, and the length of v cancels.
  return std::atan2(glm::dot(glm::cross(reference, v), axis), glm::dot(reference, v));
}

TEST(DampedSpringTest, AngularCorrectionExample) {
  Body body;
  body.inverseMass = 1.0f;
  glm::vec3 accumulator(0.0f);
  // The whole 0.2 rad is applied at once, so the accumulator and the rotation both show 0.2, and
  // the velocity is 0.2 * 60 = 12.
  DampedSpring::correctAngular(accumulator, body, 1.0f, {0, 1, 0}, 0.2f, 60.0f, 0.0f, 0.0f);
  EXPECT_NEAR(accumulator.y, 0.2f, 1e-6f);
  EXPECT_NEAR(angleAbout({0, 1, 0}, {1, 0, 0}, turn(body.rotation, {1, 0, 0})), 0.2f, 1e-5f);
  EXPECT_NEAR(body.angularVelocity.y, 12.0f, 1e-4f);

  Body noInertia;
  noInertia.inverseMass = 1.0f;
  // With a zero moment of inertia the accumulator still grows by 0.2, but the body must not turn;
  // the exact comparison catches even a tiny rotation.
  noInertia.momentOfInertia = 0.0f;
  glm::vec3 grown(0.0f);
  DampedSpring::correctAngular(grown, noInertia, 1.0f, {0, 1, 0}, 0.2f, 60.0f, 0.0f, 0.0f);
  EXPECT_NEAR(grown.y, 0.2f, 1e-6f);
  EXPECT_EQ(noInertia.rotation, glm::quat(1, 0, 0, 0));
}

TEST(ConstraintMathTest, DirectionFunctions) {
  EXPECT_EQ(anyPerpendicular({0, 0, 1}), glm::vec3(-1, 0, 0));
  EXPECT_FALSE(perpendicularDirection({0, 1, 0}, {0, 1, 0}));
  // Opposite vectors have no unique rotation axis, so the third argument is expected back as the
  // axis of the half turn.
  const AngleAxis opposite = angleAxisBetween({1, 0, 0}, {-1, 0, 0}, {0, 0, 1});
  EXPECT_NEAR(opposite.angle, kPi, 1e-5f);
  EXPECT_EQ(opposite.axis, glm::vec3(0, 0, 1));
  const AngleAxis identity = rotationToSignedAngleAxis(glm::quat(1, 0, 0, 0));
  EXPECT_EQ(identity.angle, 0.0f);
  EXPECT_EQ(identity.axis, glm::vec3(1, 0, 0));
  // 4.712389 is three quarters of a turn, which comes back as -pi/2 about the same +Z axis: the
  // angle takes the sign and the axis is not flipped.
  const AngleAxis threeQuarters = rotationToSignedAngleAxis(about({0, 0, 1}, 4.712389f));
  EXPECT_NEAR(threeQuarters.angle, -kHalfPi, 1e-5f);
  EXPECT_NEAR(threeQuarters.axis.z, 1.0f, 1e-5f);
  glm::vec3 hint(1, 0, 0);
  for (float t : {0.0f, 0.5f, 1.0f}) {
    const glm::vec3 blended = blendPlanarDirection({0, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 1}, t, hint);
    EXPECT_NEAR(blended.z, 1.0f, 1e-5f) << t;
  }
}

TEST(OrientationConstraintTest, AxleCorrectsOnlyBeyondTheCone) {
  // A tilt of 0.3 sits on the cone's edge and must stay, while 0.5 lies 0.2 outside and must come
  // back to 0.3. Both therefore end at the same angle.
  for (float tilt : {0.3f, 0.5f}) {
    ConstraintWorld world;
    world.addBody(0, {0, 0, 0}, 0.0f);
    world.addBody(1, {0, 1, 0}, 1.0f, about({0, 0, 1}, tilt));
    auto axle = world.make(R"({"Type": "Axle", "BodyA": 0, "BodyB": 1, "ConeMaxAngle": 0.3})");
    ConstraintWorld::relax(*axle);
    // The angle is read between the turned Y axis of body 1 and world Y, which is still body 0's
    // axis because that body does not rotate.
    const glm::vec3 axleB = turn(world.body(1).rotation, {0, 1, 0});
    EXPECT_NEAR(std::acos(glm::dot(axleB, glm::vec3(0, 1, 0))), 0.3f, 1e-4f) << tilt;
    EXPECT_EQ(world.body(0).rotation, glm::quat(1, 0, 0, 0));
  }
}

TEST(OrientationConstraintTest, TwistReturnsToTheNearerLimit) {
  struct Case {
    float start;
    // The limits are -pi/4 and pi/4. Starts of 0 and 0.5 lie inside and stay; pi/2 and -pi/2 are
    // each brought back to the limit on their own side.
    float expected;
  } cases[] = {{0.0f, 0.0f}, {kHalfPi, kQuarterPi}, {-kHalfPi, -kQuarterPi}, {0.5f, 0.5f}};
  for (const Case& c : cases) {
    ConstraintWorld world;
    world.addBody(0, {0, 0, 0}, 0.0f);
    world.addBody(1, {0, 1, 0}, 1.0f, about({0, 1, 0}, c.start));
    auto twist = world.make(R"({"Type": "Twist", "BodyA": 0, "BodyB": 1, "TwistMinAngle": -0.78539816,
        "TwistMaxAngle": 0.78539816, "LocalTwistAxisBodyA": {"Y": 1}, "LocalSwingAxisBodyA": {"X": 1},
        "LocalSwingAxisBodyB": {"X": 1}})");
    ConstraintWorld::relax(*twist);
    const glm::vec3 swing = turn(world.body(1).rotation, {1, 0, 0});
    EXPECT_NEAR(angleAbout({0, 1, 0}, {1, 0, 0}, swing), c.expected, 1e-4f) << c.start;
  }
}

TEST(OrientationConstraintTest, AimAndTiltReachTheirTargets) {
  ConstraintWorld world;
  world.addBody(0, {0, 0, 0}, 1.0f);
  // The 0.6 rotation of this body matters for the tilt check further down; the aim check depends
  // on its position, straight above body 0.
  world.addBody(1, {0, 2, 0}, 0.0f, about({1, 0, 0}, 0.6f));
  world.addBody(2, {0, 0, 0}, 0.0f);
  auto aim = world.make(R"({"Type": "Aim", "BodyA": 0, "BodyB": 1, "LocalAimBodyA": {"X": 1}})");
  ConstraintWorld::relax(*aim);
  // Body 1 lies along +Y from body 0, so the local X axis must end up pointing along world Y.
  EXPECT_NEAR(turn(world.body(0).rotation, {1, 0, 0}).y, 1.0f, 1e-4f);

  // The aim constraint left body 0 turned by a quarter, so it is reset to make the tilt start from
  // the identity.
  world.body(0).rotation = glm::quat(1, 0, 0, 0);
  auto tilt = world.make(R"({"Type": "Tilt", "TiltBody": 2, "BodyA": 1, "BodyB": 0})");
  ConstraintWorld::relax(*tilt);
  // Body 0 takes over the 0.6 tilt of body 1, and an up axis tilted by 0.6 has a Y component of
  // cos(0.6), about 0.825.
  EXPECT_NEAR(turn(world.body(0).rotation, {0, 1, 0}).y, std::cos(0.6f), 1e-4f);
}

TEST(PositionalConstraintTest, SphericalJointMovesThePointsIntoRange) {
  struct Case {
    float start;
    float expected;
  } cases[] = {{0.5f, 0.3f}, {0.2f, 0.2f}, {0.05f, 0.1f}, {0.0f, 0.1f}};
  for (const Case& c : cases) {
    ConstraintWorld world;
    world.addBody(0, {0, 0, 0}, 0.0f);
    world.addBody(1, {c.start, 0, 0}, 1.0f);
    auto joint = world.make(R"({"Type": "SphericalJoint", "BodyA": 0, "BodyB": 1, "MinDistance": 0.1,
        "MaxDistance": 0.3})");
    ConstraintWorld::relax(*joint);
    EXPECT_NEAR(world.body(1).centerOfMass.x, c.expected, 1e-5f) << c.start;
    EXPECT_EQ(world.body(0).centerOfMass, glm::vec3(0.0f));
  }
}

TEST(PositionalConstraintTest, PlaneProjectionAndRelativeTransform) {
  ConstraintWorld world;
  world.addBody(0, {0, 0, 0}, 0.0f);
  world.addBody(1, {1, 3, 0}, 1.0f, about({0, 1, 0}, 3.0f));
  // The normal has length 2 on purpose of the check: the body must land on the plane at y = 0,
  // which needs the normal's length taken out of the projection.
  auto plane = world.make(R"({"Type": "PlaneProjection", "BodyA": 0, "BodyB": 1, "LocalPlaneNormalBodyA": {"Y": 2}})");
  ConstraintWorld::relax(*plane);
  EXPECT_NEAR(world.body(1).centerOfMass.y, 0.0f, 1e-5f);

  // The roles are swapped here: body 1 is now BodyA and follows body 0, ending one unit along its
  // Z axis.
  auto follow = world.make(R"({"Type": "RelativeTransform", "BodyA": 1, "BodyB": 0,
      "LocalTranslationFromBodyB": {"Z": 1}})");
  ConstraintWorld::relax(*follow);
  EXPECT_NEAR(glm::length(world.body(1).centerOfMass - glm::vec3(0, 0, 1)), 0.0f, 1e-5f);
  // A quaternion and its negative are the same rotation, so the absolute value of w is compared; 1
  // means that the initial 3.0 rad turn is gone.
  EXPECT_NEAR(std::fabs(world.body(1).rotation.w), 1.0f, 1e-5f);
}

TEST(InterpolatedConstraintTest, BlendsPlaceTheInterpBody) {
  ConstraintWorld world;
  world.addBody(0, {0, 0, 0}, 0.0f);
  world.addBody(1, {0, 2, 0}, 0.0f);
  world.addBody(2, {1, 1, 1}, 1.0f, about({0, 0, 1}, 1.0f));
  auto spline = world.make(R"({"Type": "Spline", "EndBodyA": 0, "EndBodyB": 1, "InterpBody": 2, "InterpFactor": 0.5,
      "LocalTangentEndBodyA": {}, "LocalTangentEndBodyB": {}})");
  ConstraintWorld::relax(*spline);
  // Halfway between the ends at y = 0 and y = 2 is (0, 1, 0). The body's Y axis must also line up
  // with the line between the ends, undoing its initial turn about Z.
  EXPECT_NEAR(glm::length(world.body(2).centerOfMass - glm::vec3(0, 1, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(turn(world.body(2).rotation, {0, 1, 0}).y, 1.0f, 1e-4f);

  // A factor above 1 extrapolates past the second end instead of being clamped: 0 + 1.5 * 2 = 3.
  auto blend = world.make(R"({"Type": "RelativeTransformBlend", "EndBodyA": 0, "EndBodyB": 1, "InterpBody": 2,
      "InterpFactor": 1.5})");
  ConstraintWorld::relax(*blend);
  EXPECT_NEAR(world.body(2).centerOfMass.y, 3.0f, 1e-5f);

  // The second end gets a quarter turn about Y. With a factor of 1 the blended body takes that
  // twist in full, which carries its X axis to -Z.
  world.body(1).rotation = about({0, 1, 0}, kHalfPi);
  auto twistBlend = world.make(R"({"Type": "TwistBlend", "EndBodyA": 0, "EndBodyB": 1, "InterpBody": 2,
      "InterpFactor": 1, "LocalPoleAxisA": {"X": 1}, "LocalPoleAxisB": {"X": 1}})");
  ConstraintWorld::relax(*twistBlend);
  EXPECT_NEAR(turn(world.body(2).rotation, {1, 0, 0}).z, -1.0f, 1e-4f);
}

// A limb of two unit bones hanging from a fixed root at the origin toward an end body.
struct Limb {
  // The constructor already relaxes the limb, so a test sees the solved pose. Both bones start out
  // along +X, with body 2 at the tip of body 1.
  explicit Limb(const glm::vec3& end) {
    world.addBody(0, {0, 0, 0}, 0.0f);
    world.addBody(1, {0, 0, 0}, 1.0f);
    world.addBody(2, {1, 0, 0}, 1.0f);
    world.addBody(3, end, 0.0f);
    limb = world.make(R"({"Type": "TwoBone", "RootBody": 0, "UpperBody": 1, "LowerBody": 2, "EndBody": 3,
        "LowerConnectionInUpperSpace": {"X": 1}, "EndConnectionInLowerSpace": {"X": 1}})");
    ConstraintWorld::relax(*limb);
  }
  // Each bone runs along its body's local X axis, where the connection points one unit away are
  // set, so the turned X axis is the bone's direction.
  glm::vec3 upperDirection() { return turn(world.body(1).rotation, {1, 0, 0}); }
  glm::vec3 lowerDirection() { return turn(world.body(2).rotation, {1, 0, 0}); }
  ConstraintWorld world;
  // Declared after world, so the constraint is destroyed before the bodies it refers to.
  std::unique_ptr<IConstraint> limb;
};

TEST(LimbConstraintTest, TwoBoneBendsByTheLawOfCosines) {
  // The target is sqrt(2) away. With two unit bones the angle at the root has cosine (1 + 2 - 1) /
  // (2 * sqrt(2)) = 0.707, which is pi/4, and the lower bone makes the same angle on the other
  // side.
  const glm::vec3 end(1.0f, 1.0f, 0.0f);
  Limb limb(end);
  const glm::vec3 reach = glm::normalize(end);
  EXPECT_NEAR(std::acos(glm::dot(limb.upperDirection(), reach)), kQuarterPi, 1e-4f);
  EXPECT_NEAR(std::acos(glm::dot(limb.lowerDirection(), reach)), kQuarterPi, 1e-4f);
  const Body& upper = limb.world.body(1);
  const Body& lower = limb.world.body(2);
  // A bone's center of mass sits at its near end. The upper bone's tip must therefore meet the
  // lower body, and the lower bone's tip the target.
  EXPECT_NEAR(glm::length(upper.centerOfMass + limb.upperDirection() - lower.centerOfMass), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(lower.centerOfMass + limb.lowerDirection() - end), 0.0f, 1e-4f);
  EXPECT_EQ(upper.scale, 1.0f);
}

TEST(LimbConstraintTest, TwoBoneStretchesOutOfReach) {
  // The target is 3 away but the bones reach only 2, so both are scaled by 3 / 2 = 1.5 and point
  // straight at it. The lower bone then starts at y = -1.5 and ends at -3.
  const glm::vec3 end(0.0f, -3.0f, 0.0f);
  Limb limb(end);
  const Body& upper = limb.world.body(1);
  const Body& lower = limb.world.body(2);
  EXPECT_NEAR(upper.scale, 1.5f, 1e-5f);
  EXPECT_NEAR(lower.scale, 1.5f, 1e-5f);
  EXPECT_NEAR(limb.upperDirection().y, -1.0f, 1e-4f);
  EXPECT_NEAR(limb.lowerDirection().y, -1.0f, 1e-4f);
  EXPECT_NEAR(glm::length(lower.centerOfMass + 1.5f * limb.lowerDirection() - end), 0.0f, 1e-4f);
}

// A pelvis below a neck, with the hands at the given angles about the spine from forward.
float pelvisFacingAfter(float leftAngle, float rightAngle, float limbInfluence) {
  ConstraintWorld world;
  // Angle 0 is forward along -Z and positive angles go toward -X, the same sense as the angle
  // returned below. The hands are at neck height, one unit from the spine.
  const auto around = [](float angle) { return glm::vec3(-std::sin(angle), 1.5f, -std::cos(angle)); };
  world.addBody(0, {0, 1, 0}, 1.0f);
  world.addBody(1, around(leftAngle), 0.0f);
  world.addBody(2, around(rightAngle), 0.0f);
  world.addBody(3, {0, 1.5f, 0}, 0.0f);
  auto pelvis = world.make(R"({"Type": "Pelvis", "PelvisBody": 0, "LeftHandBody": 1, "RightHandBody": 2,
      "NeckBody": 3, "LimbInfluence": )" +
                           std::to_string(limbInfluence) + "}");
  ConstraintWorld::relax(*pelvis);
  return angleAbout({0, 1, 0}, {0, 0, -1}, turn(world.body(0).rotation, {0, 0, -1}));
}

TEST(LimbConstraintTest, PelvisFollowsTheHandsAroundTheSpine) {
  // Hands straight out to both sides balance and leave the pelvis facing forward. Turning both by
  // pi/4 turns it by pi/4; an influence of 4 would make that a full pi, but the result stops at
  // pi/2. With both hands forward it stays at 0.
  EXPECT_NEAR(pelvisFacingAfter(kHalfPi, -kHalfPi, 1.0f), 0.0f, 1e-4f);
  EXPECT_NEAR(pelvisFacingAfter(kHalfPi + kQuarterPi, -kHalfPi + kQuarterPi, 1.0f), kQuarterPi, 1e-4f);
  EXPECT_NEAR(pelvisFacingAfter(kHalfPi + kQuarterPi, -kHalfPi + kQuarterPi, 4.0f), kHalfPi, 1e-4f);
  EXPECT_NEAR(pelvisFacingAfter(0.0f, 0.0f, 1.0f), 0.0f, 1e-4f);
}

bool finite(const Body& body) {
  // isfinite rejects infinities as well as NaN, so overflow fails the test too.
  const auto ok = [](float v) { return std::isfinite(v); };
  return ok(body.centerOfMass.x) && ok(body.centerOfMass.y) && ok(body.centerOfMass.z) && ok(body.rotation.x) &&
         ok(body.rotation.y) && ok(body.rotation.z) && ok(body.rotation.w) && ok(body.angularVelocity.x) &&
         ok(body.angularVelocity.y) && ok(body.angularVelocity.z) && ok(body.linearVelocity.x) && ok(body.scale);
}

TEST(DegenerateConstraintTest, NeverPutNaNIntoABody) {
  // The cases take away a direction that a constraint would normalize: zero axes, a swing axis
  // parallel to the twist axis, opposite pole axes, coinciding bodies, and limbs whose end is
  // their own root or lower bone.
  const char* cases[] = {
      R"({"Type": "Twist", "BodyA": 0, "BodyB": 1})",
      R"({"Type": "Twist", "BodyA": 0, "BodyB": 1, "LocalTwistAxisBodyA": {"Y": 1}, "LocalSwingAxisBodyA": {"Y": 2}})",
      R"({"Type": "Aim", "BodyA": 0, "BodyB": 1, "LocalAimBodyA": {}})",
      R"({"Type": "Aim", "BodyA": 0, "BodyB": 2})",
      R"({"Type": "Axle", "BodyA": 0, "BodyB": 1, "LocalAxleBodyA": {}, "LocalAxleBodyB": {}})",
      R"({"Type": "Tilt", "TiltBody": 2, "BodyA": 0, "BodyB": 1, "LocalAxisTiltBody": {}, "LocalAxisBodyA": {}})",
      R"({"Type": "SphericalJoint", "BodyA": 0, "BodyB": 2, "MinDistance": 0.1, "MaxDistance": 0.3})",
      R"({"Type": "Spline", "EndBodyA": 0, "EndBodyB": 2, "InterpBody": 1, "InterpFactor": 0.5,
          "LocalTangentEndBodyA": {}, "LocalTangentEndBodyB": {}})",
      R"({"Type": "Spline", "EndBodyA": 0, "EndBodyB": 1, "InterpBody": 2, "LocalTangentInterpBody": {}})",
      R"({"Type": "TwistBlend", "EndBodyA": 0, "EndBodyB": 1, "InterpBody": 2, "LocalTwistAxis": {}})",
      R"({"Type": "TwistBlend", "EndBodyA": 0, "EndBodyB": 1, "InterpBody": 2, "LocalPoleAxisA": {"Y": 1},
          "LocalPoleAxisB": {"Y": -1}})",
      R"({"Type": "TwoBone", "RootBody": 0, "UpperBody": 1, "LowerBody": 2, "EndBody": 0})",
      R"({"Type": "TwoBone", "RootBody": 0, "UpperBody": 1, "LowerBody": 2, "EndBody": 2,
          "LowerConnectionInUpperSpace": {"Z": 1}, "EndConnectionInLowerSpace": {"Z": 1}})",
      R"({"Type": "Pelvis", "PelvisBody": 0, "LeftHandBody": 2, "RightHandBody": 2, "NeckBody": 2})",
      R"({"Type": "RelativeTransformBlend", "EndBodyA": 0, "EndBodyB": 2, "InterpBody": 1})",
  };
  for (const char* text : cases) {
    for (float r : {0.0f, 60.0f}) {
      ConstraintWorld world;
      world.addBody(0, {0, 0, 0}, 1.0f);
      world.addBody(1, {0, 1, 0}, 1.0f);
      // Bodies 0 and 2 share the origin, so a constraint between these two starts with zero
      // distance.
      world.addBody(2, {0, 0, 0}, 1.0f);
      auto constraint = world.make(text);
      // Repeated sweeps feed each result into the next, which shows a bad value that a single
      // sweep might leave hidden.
      for (int sweep = 0; sweep < 3; ++sweep) ConstraintWorld::relax(*constraint, r);
      for (int id : {0, 1, 2}) EXPECT_TRUE(finite(world.body(id))) << text << " r " << r << " body " << id;
    }
  }
}

TEST(DegenerateConstraintTest, InvalidBodiesChangeNothing) {
  ConstraintWorld world;
  world.addBody(0, {0, 0, 0}, 1.0f);
  world.addBody(1, {0, 1, 0}, 1.0f);
  // Id 9 was not added to the world. The constraint can still be made, but it must report itself
  // invalid, and relaxing it must leave the existing body alone.
  auto joint = world.make(R"({"Type": "SphericalJoint", "BodyA": 0, "BodyB": 9})");
  EXPECT_FALSE(joint->isValid());
  ConstraintWorld::relax(*joint);
  EXPECT_EQ(world.body(1).centerOfMass, glm::vec3(0, 1, 0));
}

}  // namespace
