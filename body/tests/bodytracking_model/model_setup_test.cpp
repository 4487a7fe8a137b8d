/*
 * Checks the steps that prepare a character for solving: scaling it to a height and arm length,
 * building the marker table, placing the feet and grouping parameters into solver sets. The
 * fixture supplies a COBALT character, a zero parameter vector and the markers built from them,
 * and the tests compare results with positions measured on the posed skeleton. Foot placement has
 * an order: addLowerBodyMarkers extends the marker table, update computes the placements from it,
 * and applyObservations adds constraints once an update has run.
 */
#include "bodytracking/body_model_scaling.h"
#include "bodytracking/builtin_body_models.h"
#include "bodytracking/foot_placement.h"
#include "bodytracking/marker_definitions.h"
#include "bodytracking/solver_parameter_sets.h"
#include "bodytracking/tracker_kinematics.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KYXBodyTracking {
namespace {

// The members depend on each other in declaration order: zero takes its size from character, and
// markers needs character, zero and config. Changing config inside a test does not alter markers,
// which were built before the test body ran.
class ModelSetupTest : public ::testing::Test {
 protected:
  kinetra::Character character = loadBuiltinCharacter(builtinBodyModel(BodyModelVersion::COBALT));
  BodyTrackingConfig config;
  kinetra::VectorXf zero = kinetra::VectorXf::Zero(static_cast<Eigen::Index>(character.parameterTransform.name.size()));
  MarkerDefinitions markers = buildMarkerDefinitions(character, zero, config);

  size_t parameter(const char* name) const { return character.parameterTransform.getParameterIndex(name); }
  // The reference points into the caller's vector, not into the fixture, so a const method can
  // hand it out for writing. The name has to exist in the model.
  float& at(kinetra::VectorXf& v, const char* name) const { return v[static_cast<Eigen::Index>(parameter(name))]; }
};

TEST_F(ModelSetupTest, ScalingReachesTheWantedHeightAndArmLength) {
  // A wanted height or arm length of zero means that this measure is not scaled; with both at zero
  // the parameters come back exactly equal.
  EXPECT_TRUE(scaleModelParameters(character, zero, markers, 0.0f, 0.0f) == zero);
  const float h0 = modelHeadsetHeight(character, zero, markers);
  kinetra::VectorXf doubled = scaleModelParameters(character, zero, markers, 2.0f * h0, 0.0f);
  // A scale parameter of 0 leaves the size as it is and 1 doubles it, which is why twice the
  // height gives 1.
  EXPECT_NEAR(at(doubled, "scale_global"), 1.0f, 1e-5f);
  EXPECT_NEAR(modelHeadsetHeight(character, doubled, markers), 2.0f * h0, 1e-2f);

  // Shoulder, upper arm and forearm segments; their sum is the arm length that
  // scaleModelParameters takes. Asking for the present length must change nothing.
  const auto [s, u, f] = modelArmSegments(character, zero);
  const kinetra::VectorXf same = scaleModelParameters(character, zero, markers, 0.0f, s + u + f);
  EXPECT_NEAR(at(const_cast<kinetra::VectorXf&>(same), "scale_arms"), 0.0f, 1e-5f);
  // The arm step uses the model after the height step: a taller model with the same arm shortens the arms.
  kinetra::VectorXf taller = scaleModelParameters(character, zero, markers, 2.0f * h0, s + u + f);
  EXPECT_LT(at(taller, "scale_arms"), 0.0f);
  EXPECT_LT(at(taller, "scale_forearms"), 0.0f);

  kinetra::VectorXf posed = zero;
  // Scaling must keep the pose it is given. The arm angle survives unchanged, and the measures are
  // then taken with that angle set back to zero, since the wanted sizes hold for the rest pose.
  at(posed, "l_arm_rz") = -0.5f;
  const kinetra::VectorXf fitted = scaleModelParameters(character, posed, markers, 180.0f, 80.0f);
  EXPECT_EQ(at(const_cast<kinetra::VectorXf&>(fitted), "l_arm_rz"), -0.5f);
  kinetra::VectorXf rest = fitted;
  at(rest, "l_arm_rz") = 0.0f;
  EXPECT_NEAR(modelHeadsetHeight(character, rest, markers), 180.0f, 0.05f);
  const auto segments = modelArmSegments(character, rest);
  // The arm length is met less tightly than the height, to within 1 against 0.05.
  EXPECT_NEAR(segments[0] + segments[1] + segments[2], 80.0f, 1.0f);

  kinetra::Character bare = character;
  // The index comes from the fixture's own character, whose names are intact. In the copy the
  // parameter can no longer be found, and scaling has to throw instead of returning a model with
  // unscaled arms.
  bare.parameterTransform.name[parameter("scale_arms")] = "unnamed";
  EXPECT_THROW(scaleModelParameters(bare, zero, markers, 170.0f, 70.0f), std::runtime_error);
  EXPECT_THROW(findScaleParameter(bare, "scale_arms"), std::runtime_error);
}

TEST_F(ModelSetupTest, MarkerTableFollowsTheConfiguration) {
  FootPlacement feet(config);
  feet.addLowerBodyMarkers(character, zero, markers);
  std::vector<MarkerType> types;
  for (const auto& [type, m] : markers) types.push_back(type);
  // Compares order as well as content, so a marker that is missing, extra or out of place fails.
  EXPECT_EQ(types, (std::vector<MarkerType>{MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand, MarkerType::LeftFoot,
                                            MarkerType::RightFoot, MarkerType::CenterOfMass, MarkerType::Root}));
  const MarkerDefinition& head = markers.at(MarkerType::Head);
  EXPECT_EQ(head.jointIndex, jointIndexOf(character, "b_head"));
  EXPECT_FLOAT_EQ(head.positionWeight, 150.0f);
  EXPECT_TRUE(head.positionOffset.isApprox(config.markerOffsets.head.position));
  EXPECT_FLOAT_EQ(markers.at(MarkerType::LeftHand).volumeWeight, 30.0f);
  EXPECT_FLOAT_EQ(markers.at(MarkerType::Root).axisWeight, 10.0f);
  EXPECT_FLOAT_EQ(markers.at(MarkerType::LeftFoot).positionWeight, config.footPosWeight);
  EXPECT_TRUE(markers.at(MarkerType::RightFoot).positionOffset.isApprox(kinetra::Vector3f(-5, 0, 0)));
  EXPECT_FLOAT_EQ(markers.at(MarkerType::CenterOfMass).positionWeight, config.coMPosWeight);
  // The rest-pose frames meet the world axes: the default headset is upright at rest.
  const kinetra::SkeletonState rest = skeletonStateOf(character, zero);
  for (MarkerType type : {MarkerType::Root, MarkerType::LeftFoot, MarkerType::CenterOfMass, MarkerType::Head}) {
    const MarkerDefinition& m = markers.at(type);
    // The joint's rest rotation times the marker's orientation offset must give no rotation at
    // all. A quaternion and its negative describe the same rotation, so both signs of the identity
    // are accepted.
    EXPECT_TRUE((rest.jointState[static_cast<size_t>(m.jointIndex)].rotation * m.orientationOffset)
                    .isApprox(kinetra::Quaternionf::Identity(), 1e-4f) ||
                (rest.jointState[static_cast<size_t>(m.jointIndex)].rotation * m.orientationOffset).coeffs().isApprox(
                    -kinetra::Quaternionf::Identity().coeffs(), 1e-4f))
        << static_cast<int>(type);
  }

  // The table has to be built again, because the one in the fixture still follows the old setting.
  // It grows from 7 markers to 15, and the feet take the weight of the inferred skeleton in place
  // of footPosWeight.
  config.enableOutsideInMarkers = true;
  MarkerDefinitions outside = buildMarkerDefinitions(character, zero, config);
  FootPlacement(config).addLowerBodyMarkers(character, zero, outside);
  EXPECT_EQ(outside.size(), 15u);
  EXPECT_FLOAT_EQ(outside.at(MarkerType::LeftFoot).positionWeight, config.inferred2dSkeletonPosWeight);
  EXPECT_FLOAT_EQ(outside.at(MarkerType::LeftForearm).positionWeight, config.inferred2dSkeletonPosWeight);
}

TEST_F(ModelSetupTest, FeetFollowTheBodyBeyondTheThresholds) {
  FootPlacement(config).addLowerBodyMarkers(character, zero, markers);
  const kinetra::SkeletonState rest = skeletonStateOf(character, zero);
  // World position of a marker: its joint's transform applied to the marker's offset.
  auto position = [&](const kinetra::SkeletonState& state, MarkerType type) {
    const MarkerDefinition& m = markers.at(type);
    return kinetra::Vector3f(jointTransform(state, m.jointIndex) * m.positionOffset);
  };
  const kinetra::Vector3f l0 = position(rest, MarkerType::LeftFoot);
  const kinetra::Vector3f r0 = position(rest, MarkerType::RightFoot);
  // Ground-plane vectors hold x and z, so the y() of such a vector is the world's z.
  const kinetra::Vector2f mid0((l0.x() + r0.x()) / 2, (l0.z() + r0.z()) / 2);

  // Bending forward moves the centre of mass ahead of the feet by delta (in z).
  const struct {
    const char* parameter;
    float value;
  } poses[] = {{"spine_bend0", 0.0f}, {"spine_bend0", 0.05f}, {"spine_bend0", 0.25f}, {"spine_twist0", 1.2217305f}};
  for (const auto& pose : poses) {
    kinetra::VectorXf p = zero;
    at(p, pose.parameter) = pose.value;
    const kinetra::SkeletonState state = skeletonStateOf(character, p);
    // A new object for each pose, so that no placement from the previous pose affects the result.
    FootPlacement feet(config);
    kinetra::research::MarkerErrorFunction constraints(character.skeleton, character.parameterTransform);
    // Nothing has been placed yet, so there is nothing to apply and the call returns false; after
    // update the same call returns true.
    EXPECT_FALSE(feet.applyObservations(markers, constraints));
    // The ground lies at the headset height minus the body height: 170 - 175 = -5, the foot height
    // expected below.
    feet.update(170.0f, 175.0f, zero, character, state, markers);
    const kinetra::Vector3f com = position(state, MarkerType::CenterOfMass);
    const kinetra::Vector2f toBody = kinetra::Vector2f(com.x(), com.z()) - mid0;
    kinetra::Vector2f expectedMid = mid0;
    // The feet stay put while the centre of mass is within 2 of their midpoint and beyond that
    // move by the excess alone. At a distance of 5 they shift by 3 towards the body.
    if (toBody.norm() >= 2.0f) expectedMid += (toBody.norm() - 2.0f) * toBody.normalized();
    const kinetra::Vector3f& l = feet.placements().at(MarkerType::LeftFoot).position;
    const kinetra::Vector3f& r = feet.placements().at(MarkerType::RightFoot).position;
    SCOPED_TRACE(std::string(pose.parameter) + " " + std::to_string(pose.value));
    EXPECT_NEAR((l.x() + r.x()) / 2, expectedMid.x(), 1e-3f);
    EXPECT_NEAR((l.z() + r.z()) / 2, expectedMid.y(), 1e-3f);
    EXPECT_FLOAT_EQ(l.y(), -5.0f);
    EXPECT_NEAR((l - r).norm(), (l0 - r0).norm(), 1e-3f);
    // Turned 70 degrees against a threshold of 60: the feet turn by 10.
    const float axisAngle = std::atan2(-(l - r).z(), (l - r).x());
    EXPECT_NEAR(axisAngle, pose.parameter == std::string("spine_twist0") ? 0.17453292f : 0.0f, 1e-3f);
    EXPECT_TRUE(feet.applyObservations(markers, constraints));
    EXPECT_EQ(constraints.constraints.size(), 5u);  // two poses and the centre of mass's projection
    // The centre of mass target has height 0, not the -5 of the feet.
    EXPECT_FLOAT_EQ(feet.placements().at(MarkerType::CenterOfMass).position.y(), 0.0f);
  }
}

TEST_F(ModelSetupTest, SolverParameterSetsGroupTheModelsParameters) {
  const SolverParameterSets sets = buildSolverParameterSets(config, character);
  auto in = [&](const kinetra::ParameterSet& set, const char* name) { return set.test(parameter(name)); };
  // The sets may overlap: neck_bend belongs to both the neck and the spine, head_twist to the neck
  // alone.
  EXPECT_TRUE(in(sets.headNeck, "neck_bend") && in(sets.spine, "neck_bend"));
  EXPECT_TRUE(in(sets.headNeck, "head_twist") && !in(sets.spine, "head_twist"));
  for (const char* name : {"root_rx", "root_tx", "root_ty", "root_tz"}) EXPECT_TRUE(in(sets.root, name)) << name;
  // The root set holds the heading and the translation. The two tilting rotations stay out of it,
  // though root_rz is part of the rigid set.
  for (const char* name : {"root_ry", "root_rz"}) EXPECT_FALSE(in(sets.root, name)) << name;
  EXPECT_TRUE(in(sets.legs, "l_leg_rz") && in(sets.legs, "r_talocrural_rz") && in(sets.legs, "l_upleg_rx"));
  // Scale parameters stay out of the arm and forearm sets even though their names contain those
  // words.
  EXPECT_TRUE(in(sets.arms, "l_arm_ry") && in(sets.arms, "r_scap_rz") && !in(sets.arms, "scale_arms"));
  EXPECT_TRUE(in(sets.leftForearm, "l_forearm_rz") && in(sets.leftForearm, "l_wrist_ry") && !in(sets.leftForearm, "l_arm_ry"));
  EXPECT_TRUE(in(sets.rightForearm, "r_wrist_twist_rx") && !in(sets.rightForearm, "scale_forearms"));
  EXPECT_TRUE(in(sets.rigid, "root_rz"));
  EXPECT_FLOAT_EQ(sets.parameterWeights[static_cast<Eigen::Index>(parameter("l_arm_ry"))], 1.0f);

  BodyTrackingConfig weighted = config;
  // Weights are keyed by joint name and win over the general smoothness weight: l_arm_ry gets 3,
  // while r_arm_ry, which has no entry, falls back to 0.5. The root's translation takes its own
  // weight of 2.
  weighted.nontrivialStateErrorTargetWeightsMap = {{"b_l_arm", 3.0f}, {"b_l_forearm", 5.0f}};
  weighted.paramSmoothnessWeight = 0.5f;
  weighted.rootParamSmoothnessWeight = 2.0f;
  // Leaves the leg set empty, so no leg parameter is in it.
  weighted.upperBodyOnly = true;
  const SolverParameterSets w = buildSolverParameterSets(weighted, character);
  auto weight = [&](const char* name) { return w.parameterWeights[static_cast<Eigen::Index>(parameter(name))]; };
  EXPECT_FLOAT_EQ(weight("l_arm_ry"), 3.0f);
  EXPECT_FLOAT_EQ(weight("l_forearm_rz"), 5.0f);
  EXPECT_FLOAT_EQ(weight("r_arm_ry"), 0.5f);
  EXPECT_FLOAT_EQ(weight("root_tx"), 2.0f);
  EXPECT_TRUE(w.legs.none());

  // A scale parameter named like the spine stays out of it.
  kinetra::Character renamed = character;
  // The renaming touches the copy alone, so parameter() still finds the index under the old name.
  renamed.parameterTransform.name[parameter("scale_forearms")] = "scale_spine_x";
  EXPECT_FALSE(buildSolverParameterSets(config, renamed).spine.test(parameter("scale_forearms")));

  EXPECT_EQ(jointSubtree(character, {character.skeleton.getJointIndex("b_l_forearm")}).size(), 3u);
  // An empty joint list is an error and does not give an empty set.
  EXPECT_THROW(parametersOfJoints(character, {}), std::runtime_error);
}

}  // namespace
}  // namespace KYXBodyTracking
