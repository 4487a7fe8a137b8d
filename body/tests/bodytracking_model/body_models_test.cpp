/*
 * Checks that the built-in body models meet what the tracker relies on: joint and parameter names,
 * parameter order, the heading axis, limits, collisions, the pose prior, upper-arm axes and
 * proportions. The tests load a character from its built-in data, turn named pose values into a
 * parameter vector, pose the skeleton with skeletonStateOf and measure the outcome. poseParameters
 * is the step that the pose tests share. Lengths are in centimetres and angles in radians.
 */
#include "bodytracking/builtin_body_models.h"
#include "bodytracking/tracker_kinematics.h"

#include "body_poses.h"

#include "kinetra/character.h"
#include "kinetra/collision_error_function.h"
#include "kinetra/limit_error_function.h"
#include "kinetra/pose_prior_error_function.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KYXBodyTracking {
namespace {

const BodyModelVersion kVersions[] = {BodyModelVersion::SUPERSIMPLE, BodyModelVersion::SUPERSIMPLEV2,
                                      BodyModelVersion::COBALT, BodyModelVersion::MIRA};

// Joints are looked up by name, so every version has to carry these exact names, whatever else its
// skeleton holds.
const char* kOutputJoints[] = {"b_root",      "b_spine0",       "b_spine1",    "b_spine2",  "b_spine3",
                               "b_neck0",     "b_head",         "b_l_shoulder", "b_l_arm",  "b_l_forearm",
                               "b_l_wrist_twist", "b_l_wrist", "b_r_shoulder", "b_r_arm",  "b_r_forearm",
                               "b_r_wrist_twist", "b_r_wrist", "b_l_upleg",    "b_l_leg",  "b_l_foot_twist",
                               "b_r_upleg",   "b_r_leg",        "b_r_foot_twist"};

// Starts from zero, the rest pose, and sets the named values. Names that the model lacks are
// skipped, so one table of poses serves models with different parameters; a misspelt name is
// therefore ignored without an error.
kinetra::VectorXf poseParameters(const kinetra::Character& character, const body_models::PoseValues& pose) {
  kinetra::VectorXf p = kinetra::VectorXf::Zero(static_cast<Eigen::Index>(character.parameterTransform.name.size()));
  for (const auto& [name, value] : pose) {
    const size_t index = character.parameterTransform.getParameterIndex(name);
    // Without this check a missing name would write outside the vector.
    if (index != kinetra::kInvalidIndex) p[static_cast<Eigen::Index>(index)] = value;
  }
  return p;
}

TEST(BuiltinBodyModels, EachVersionHasTheJointsSetsAndBlocksTheTrackerNeeds) {
  for (BodyModelVersion version : kVersions) {
    const BuiltinBodyModel model = builtinBodyModel(version);
    const kinetra::Character c = loadBuiltinCharacter(model);
    SCOPED_TRACE(model.loadMessage);
    for (const char* joint : kOutputJoints) EXPECT_NE(c.skeleton.getJointIndex(joint), kinetra::kInvalidIndex) << joint;
    // The MIRA skeleton uses the prefix "b_" for these two joints, the other versions "p_".
    const std::string scap = version == BodyModelVersion::MIRA ? "b_" : "p_";
    EXPECT_NE(c.skeleton.getJointIndex(scap + "l_scap"), kinetra::kInvalidIndex);
    EXPECT_NE(c.skeleton.getJointIndex(scap + "r_scap"), kinetra::kInvalidIndex);
    EXPECT_EQ(c.parameterTransform.parameterSets.at("scale").count(), 4u);
    EXPECT_EQ(c.parameterTransform.parameterSets.at("rigid").count(), 6u);
    const auto& names = c.parameterTransform.name;
    // Stops the test here if the list is too short, because the next lines index up to entry 8.
    ASSERT_GE(names.size(), 9u);
    EXPECT_EQ(names[6], "spine_twist0");
    EXPECT_EQ(names[8], "spine_bend0");
    // The arm blocks are plain indices into the parameter list: each starts at the shoulder's ry,
    // and in the left arm the wrist twist comes six entries later. Reordering a model's parameters
    // would shift what code using these offsets reads.
    EXPECT_EQ(names[static_cast<size_t>(model.rightArmBlock)], "r_shoulder_ry");
    EXPECT_EQ(names[static_cast<size_t>(model.leftArmBlock)], "l_shoulder_ry");
    EXPECT_EQ(names[static_cast<size_t>(model.leftArmBlock) + 6], "l_wrist_twist_rx");
    EXPECT_TRUE(c.collision.has_value());
    EXPECT_TRUE(c.mesh.has_value());
    EXPECT_FALSE(c.parameterLimits.empty());
  }
  // The first two versions share one document and differ in their prior.
  EXPECT_EQ(builtinBodyModel(BodyModelVersion::SUPERSIMPLE).glb.data(), builtinBodyModel(BodyModelVersion::SUPERSIMPLEV2).glb.data());
  EXPECT_NE(builtinBodyModel(BodyModelVersion::SUPERSIMPLE).posePrior.size(),
            builtinBodyModel(BodyModelVersion::SUPERSIMPLEV2).posePrior.size());
  // 9 is not one of the versions above; such a value falls back to the Cobalt assets.
  EXPECT_STREQ(builtinBodyModel(static_cast<BodyModelVersion>(9)).loadMessage, "Loading Cobalt GLTF assets");
}

TEST(BuiltinBodyModels, RootHeadingTurnsAboutTheVertical) {
  const kinetra::Character c = loadBuiltinCharacter(builtinBodyModel(BodyModelVersion::COBALT));
  kinetra::VectorXf p = kinetra::VectorXf::Zero(static_cast<Eigen::Index>(c.parameterTransform.name.size()));
  const int64_t head = jointIndexOf(c, "b_head");
  const int64_t wrist = jointIndexOf(c, "b_l_wrist");
  const kinetra::Vector3f restHead = jointPosition(skeletonStateOf(c, p), head);
  const kinetra::Vector3f restWrist = jointPosition(skeletonStateOf(c, p), wrist);
  EXPECT_GT(restWrist.x(), 60.0f);  // the left side is +x of a model facing +z
  // Despite its suffix, root_rx turns the body about the vertical y axis. A quarter turn takes a
  // point at (x, y, 0) to (0, y, -x), so heights stay as they are and the left wrist, more than 60
  // out along +x at rest, ends at about z = -x.
  p[static_cast<Eigen::Index>(c.parameterTransform.getParameterIndex("root_rx"))] = static_cast<float>(M_PI / 2);
  const kinetra::SkeletonState turned = skeletonStateOf(c, p);
  EXPECT_NEAR(jointPosition(turned, head).y(), restHead.y(), 1e-3f);
  EXPECT_NEAR(jointPosition(turned, wrist).y(), restWrist.y(), 1e-3f);
  EXPECT_NEAR(jointPosition(turned, wrist).z(), -restWrist.x(), 1e-2f);  // a quarter turn to the left
}

// For each version, plausible poses must have zero limit and collision error and a log-probability
// above -60, while implausible ones must fall below -150. The wide band between the two leaves the
// prior room to separate them.
TEST(BuiltinBodyModels, PlausiblePosesAreWithinLimitsFreeOfCollisionsAndLikely) {
  for (BodyModelVersion version : kVersions) {
    const BuiltinBodyModel model = builtinBodyModel(version);
    const kinetra::Character c = loadBuiltinCharacter(model);
    kinetra::LimitErrorFunction limits(c.skeleton, c.parameterTransform, c.parameterLimits);
    kinetra::CollisionErrorFunction collisions(c, 1);
    kinetra::PosePriorErrorFunction prior(c.skeleton, c.parameterTransform);
    prior.setPosePrior(kinetra::loadPosePrior(model.posePrior.data(), model.posePrior.size()));
    for (const auto& pose : body_models::plausiblePoses()) {
      // The second heading, 2.5 radians or about 143 degrees, checks that facing another way
      // changes neither the errors nor how likely the pose is.
      for (float heading : {0.0f, 2.5f}) {
        // A copy, so that the heading does not end up in the shared pose table.
        body_models::PoseValues values = pose.values;
        values["root_rx"] = heading;
        const kinetra::VectorXf p = poseParameters(c, values);
        const kinetra::SkeletonState state = skeletonStateOf(c, p);
        SCOPED_TRACE(std::string(model.loadMessage) + " " + pose.name);
        EXPECT_NEAR(limits.getError(p, state), 0.0, 1e-6);
        EXPECT_NEAR(collisions.getError(p, state), 0.0, 1e-6);
        EXPECT_GT(prior.logProbability(p), -60.0);
      }
    }
    for (const auto& pose : body_models::implausiblePoses()) {
      const kinetra::VectorXf p = poseParameters(c, pose.values);
      EXPECT_LT(prior.logProbability(p), -150.0) << model.loadMessage << " " << pose.name;
    }
    // Halfway between poses stays likely.
    for (const char* other : {"reach_forward", "reach_up", "tpose", "crouch", "sit", "reach_side"}) {
      // The solver passes through such in-between poses as a user moves. The bound is looser than
      // for the end poses, -100 against -60.
      const auto mid = body_models::blendPoses(body_models::plausiblePose("stand"), body_models::plausiblePose(other), 0.5f);
      EXPECT_GT(prior.logProbability(poseParameters(c, mid)), -100.0) << other;
    }
  }
}

// An upper arm whose rotation axes line up loses a degree of freedom there, and the
// tracker cannot swing the arm out of that pose: in every pose a user takes, and on
// the way to it from standing, no two axes of either upper arm come within 30 degrees.
TEST(BuiltinBodyModels, UpperArmsKeepThreeDegreesOfFreedomInEveryPose) {
  // SUPERSIMPLEV2 is left out: it shares its document with SUPERSIMPLE, as checked above, so its
  // skeleton is the same.
  for (BodyModelVersion version : {BodyModelVersion::SUPERSIMPLE, BodyModelVersion::COBALT, BodyModelVersion::MIRA}) {
    const BuiltinBodyModel model = builtinBodyModel(version);
    const kinetra::Character c = loadBuiltinCharacter(model);
    const auto& stand = body_models::plausiblePose("stand");
    for (const auto& pose : body_models::plausiblePoses())
      for (float t : {0.25f, 0.5f, 0.75f, 1.0f}) {
        const kinetra::SkeletonState state = skeletonStateOf(c, poseParameters(c, body_models::blendPoses(stand, pose.values, t)));
        for (const char* arm : {"b_l_arm", "b_r_arm"}) {
          // The columns are the joint's three rotation axes in the current pose. The dot product
          // of two normalised columns is the cosine of their angle, and its absolute value treats
          // opposite directions as lined up too. The limit is cos 30 degrees, about 0.866: axes 40
          // degrees apart give 0.766 and pass, 20 degrees apart give 0.940 and fail.
          const kinetra::Matrix3f& axes = state.jointState.at(static_cast<size_t>(jointIndexOf(c, arm))).rotationAxis;
          for (int a = 0; a < 3; ++a)
            for (int b = a + 1; b < 3; ++b)
              EXPECT_LT(std::abs(axes.col(a).normalized().dot(axes.col(b).normalized())), std::cos(30.0f * static_cast<float>(M_PI) / 180.0f))
                  << model.loadMessage << " " << pose.name << " " << t << " " << arm << " axes " << a << " " << b;
        }
      }
  }
}

TEST(BuiltinBodyModels, ProportionsAreHuman) {
  const kinetra::Character c = loadBuiltinCharacter(builtinBodyModel(BodyModelVersion::SUPERSIMPLE));
  // All parameters at zero give the unscaled rest pose.
  const kinetra::SkeletonState rest = skeletonStateOf(c, kinetra::VectorXf::Zero(static_cast<Eigen::Index>(c.parameterTransform.name.size())));
  const float head = jointPosition(rest, jointIndexOf(c, "b_head")).y();
  const float foot = jointPosition(rest, jointIndexOf(c, "b_l_foot_twist")).y();
  const float span = (jointPosition(rest, jointIndexOf(c, "b_l_wrist")) - jointPosition(rest, jointIndexOf(c, "b_r_wrist"))).norm();
  // Measured between joints, from head to foot twist and from wrist to wrist, so both figures are
  // smaller than a person's full height and fingertip span.
  EXPECT_NEAR(head - foot, 150.0f, 5.0f);
  EXPECT_NEAR(span, 154.0f, 5.0f);
}

}  // namespace
}  // namespace KYXBodyTracking
