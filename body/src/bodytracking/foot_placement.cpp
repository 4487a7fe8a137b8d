/*
 * Estimates where the feet stand from the pose of the body and feeds that to the solver as if the
 * feet had been tracked. addLowerBodyMarkers has to run first, since the other steps look up the
 * foot and center of mass markers it defines. update then computes the foot placements from the
 * current skeleton and keeps them in placements_, and applyObservations turns them into
 * constraints. The feet follow the body only once it drifts or turns past a threshold.
 */
#include "bodytracking/foot_placement.h"

#include "bodytracking/tracker_kinematics.h"

#include "kinetra/marker_constraints.h"

#include <algorithm>
#include <cmath>

namespace KYXBodyTracking {
namespace {

using kinetra::Vector2f;
using kinetra::Vector3f;

// A marker to create: the joint it hangs on, its type, and its position in that joint's frame.
struct LowerBodyMarker {
  const char* joint;
  MarkerType type;
  Vector3f offset;
};

const LowerBodyMarker kFeet[] = {{"b_l_foot_twist", MarkerType::LeftFoot, {5, 0, 0}},
                                 {"b_r_foot_twist", MarkerType::RightFoot, {-5, 0, 0}}};
const LowerBodyMarker kLegs[] = {{"b_l_upleg", MarkerType::LeftUpLeg, {0, 0, 0}},
                                 {"b_r_upleg", MarkerType::RightUpLeg, {0, 0, 0}},
                                 {"b_l_leg", MarkerType::LeftLeg, {0, 0, 0}},
                                 {"b_r_leg", MarkerType::RightLeg, {0, 0, 0}}};

// The second component is the world z, which is why the y of these 2D points is written back as z
// further down.
Vector2f horizontal(const Vector3f& v) { return {v.x(), v.z()}; }

Vector3f markerPosition(const kinetra::SkeletonState& state, const MarkerDefinition& m) {
  return jointTransform(state, m.jointIndex) * m.positionOffset;
}

kinetra::Quaternionf markerRotation(const kinetra::SkeletonState& state, const MarkerDefinition& m) {
  // A negative joint index turns into a huge unsigned one, so at() throws instead of reading out
  // of bounds.
  return state.jointState.at(static_cast<size_t>(m.jointIndex)).rotation * m.orientationOffset;
}

}  // namespace

void FootPlacement::addLowerBodyMarkers(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                                        MarkerDefinitions& markers) const {
  const kinetra::SkeletonState rest = skeletonStateOf(character, modelParameters);
  auto make = [&](const LowerBodyMarker& entry, float orientationWeight, float positionWeight, float volumeWeight) {
    MarkerDefinition m;
    m.jointIndex = jointIndexOf(character, entry.joint);
    m.orientationOffset = restOrientationOffset(rest, m.jointIndex);
    m.positionOffset = entry.offset;
    m.orientationWeight = orientationWeight;
    m.positionWeight = positionWeight;
    m.volumeWeight = volumeWeight;
    m.axisWeight = 0.0f;
    // Assignment replaces any definition already stored for this type.
    markers[entry.type] = m;
  };
  for (const LowerBodyMarker& foot : kFeet) make(foot, config_.footOrientWeight, config_.footPosWeight, config_.footVolWeight);
  if (config_.enableOutsideInMarkers) {
    for (const LowerBodyMarker& leg : kLegs)
      make(leg, config_.inferred2dSkeletonOrientWeight, config_.inferred2dSkeletonPosWeight, config_.footVolWeight);
    // The feet were added above with the foot weights; here they take the same orientation and
    // position weights as the legs, while their volume weight stays.
    for (MarkerType foot : {MarkerType::LeftFoot, MarkerType::RightFoot}) {
      markers.at(foot).orientationWeight = config_.inferred2dSkeletonOrientWeight;
      markers.at(foot).positionWeight = config_.inferred2dSkeletonPosWeight;
    }
  }
  make({"b_spine2", MarkerType::CenterOfMass, Vector3f::Zero()}, 0.0f, config_.coMPosWeight, config_.footVolWeight);
}

void FootPlacement::update(float headHeight, float bodyHeight, const kinetra::VectorXf& modelParameters,
                           const kinetra::Character& character, const kinetra::SkeletonState& state,
                           const MarkerDefinitions& markers) {
  const MarkerDefinition& left = markers.at(MarkerType::LeftFoot);
  const MarkerDefinition& right = markers.at(MarkerType::RightFoot);
  // An empty map marks the first call. The positions and orientations set here are overwritten at
  // the end of this same call, but the confidence of 1 isn't written again and so lasts.
  if (placements_.empty()) {
    const kinetra::SkeletonState rest = skeletonStateOf(character, modelParameters);
    for (const auto& [type, marker] : {std::pair{MarkerType::LeftFoot, &left}, std::pair{MarkerType::RightFoot, &right}}) {
      TrackingInput placement;
      placement.orientation = markerRotation(rest, *marker);
      placement.position = markerPosition(rest, *marker);
      placement.position.y() = 0.0f;
      placement.confidence = 1.0f;
      placements_[type] = placement;
    }
  }
  const MarkerDefinition& com = markers.at(MarkerType::CenterOfMass);
  const Vector3f p = markerPosition(state, com);
  const Vector3f comAxis = markerRotation(state, com) * Vector3f::UnitX();
  // Eigen returns a zero vector unchanged from normalized(), so an axis pointing straight up gives
  // zero here and not NaN.
  const Vector2f a = horizontal(comAxis).normalized();
  const Vector3f l = markerPosition(state, left);
  const Vector3f r = markerPosition(state, right);
  const Vector2f mid = (horizontal(l) + horizontal(r)) * 0.5f;
  // This is the full 3D distance: feet 30 apart on the ground with one raised by 40 count as 50
  // apart.
  const float spread = (l - r).norm();
  const Vector2f f = horizontal(l - r).normalized();

  // Rounding can push the dot product of two unit vectors slightly past 1, where acos would return
  // NaN.
  const float theta = std::acos(std::clamp(a.dot(f), -1.0f, 1.0f));
  // The sign of the 2D cross product tells which way f has to turn to reach a.
  const bool turnsPositive = f.x() * a.y() - a.x() * f.y() > 0.0f;

  // The midpoint moves only by the excess over the threshold: with a threshold of 2 and the body 5
  // away, it moves 3 towards the body and stays 2 behind. A threshold above zero also keeps a zero
  // distance out of the division.
  const Vector2f toBody = horizontal(p) - mid;
  const float distance = toBody.norm();
  Vector2f placedMid = mid;
  if (distance >= config_.footPlacementDistDiffThreshold)
    placedMid = mid + (distance - config_.footPlacementDistDiffThreshold) * toBody / distance;

  // The foot line is handled the same way: it turns towards a by the excess angle, so at 90
  // degrees with a threshold of 60 it turns by 30 and ends 60 degrees away.
  Vector2f axis = f;
  if (theta >= config_.footPlacementAngleDiffThreshold) {
    const float phi = turnsPositive ? theta - config_.footPlacementAngleDiffThreshold
                                    : config_.footPlacementAngleDiffThreshold - theta;
    axis = {std::cos(phi) * f.x() - std::sin(phi) * f.y(), std::sin(phi) * f.x() + std::cos(phi) * f.y()};
  }
  // Both feet share this height, so 150 and 165 put them at -15.
  const float ground = headHeight - bodyHeight;
  // The axis runs from the right foot to the left, hence plus for the left; a spread of 30 puts
  // each foot 15 from the midpoint.
  const Vector2f leftAt = placedMid + 0.5f * spread * axis;
  const Vector2f rightAt = placedMid - 0.5f * spread * axis;
  TrackingInput& leftPlacement = placements_[MarkerType::LeftFoot];
  TrackingInput& rightPlacement = placements_[MarkerType::RightFoot];
  leftPlacement.position = {leftAt.x(), ground, leftAt.y()};
  rightPlacement.position = {rightAt.x(), ground, rightAt.y()};
  // Orientations come straight from the current pose and don't follow the turned axis.
  leftPlacement.orientation = markerRotation(state, left);
  rightPlacement.orientation = markerRotation(state, right);
}

bool FootPlacement::applyObservations(const MarkerDefinitions& markers,
                                      kinetra::research::MarkerErrorFunction& errorFunction) {
  // Before the first update there is nothing to apply, and false tells the caller that no
  // constraint was added.
  if (placements_.empty()) return false;
  for (MarkerType type : {MarkerType::LeftFoot, MarkerType::RightFoot}) {
    const TrackingInput& placement = placements_.at(type);
    kinetra::research::addPoseConstraints(markers.at(type), {placement.orientation, placement.position, placement.confidence},
                                          errorFunction);
  }
  if (config_.addCoMConstraints) {
    const Vector3f& l = placements_.at(MarkerType::LeftFoot).position;
    const Vector3f& r = placements_.at(MarkerType::RightFoot).position;
    TrackingInput& com = placements_[MarkerType::CenterOfMass];
    // The target lies midway between the placed feet, which pulls the center of mass over them;
    // only its x and z reach the constraint.
    com.position = {(l.x() + r.x()) * 0.5f, 0.0f, (l.z() + r.z()) * 0.5f};
    com.orientation = kinetra::Quaternionf::Identity();
    kinetra::research::addProjectionConstraint(markers.at(MarkerType::CenterOfMass), kinetra::research::groundProjection(),
                                               horizontal(com.position), errorFunction);
  }
  return true;
}

}  // namespace KYXBodyTracking
