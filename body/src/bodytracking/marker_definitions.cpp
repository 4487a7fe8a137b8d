/*
 * Builds the table that ties marker types to joints of the body model, with the offsets and
 * weights the solve uses. Tracked markers (head and hands) take their offsets from the
 * configuration, while the root and the optional arm markers derive theirs from the skeleton posed
 * at the given parameters. Both kinds look their joint up by name, and a marker stays in the map
 * even when its joint is missing.
 */
#include "bodytracking/marker_definitions.h"

#include "bodytracking/body_names.h"
#include "bodytracking/tracker_kinematics.h"

namespace KYXBodyTracking {

kinetra::Quaternionf restOrientationOffset(const kinetra::SkeletonState& rest, int64_t jointIndex) {
  // The index -1 of a missing joint ends here and yields the identity, so callers need not check
  // before asking.
  if (jointIndex < 0 || static_cast<size_t>(jointIndex) >= rest.jointState.size()) return kinetra::Quaternionf::Identity();
  // Rotation times offset is the identity at rest: a joint resting at 90 degrees about y gets an
  // offset of -90 degrees about y.
  return (kinetra::Quaternionf::Identity() * rest.jointState[static_cast<size_t>(jointIndex)].rotation.conjugate()).normalized();
}

MarkerDefinitions buildMarkerDefinitions(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                                         const BodyTrackingConfig& config) {
  // Offsets are measured against this pose, so the parameters must describe the pose that is meant
  // as rest.
  const kinetra::SkeletonState rest = skeletonStateOf(character, modelParameters);
  MarkerDefinitions markers;
  auto fromOffset = [&](const char* joint, const MarkerOffset& offset, float orientationWeight, float positionWeight,
                        float volumeWeight) {
    MarkerDefinition m;
    m.jointIndex = jointIndexOf(character, joint);
    m.orientationOffset = offset.orientation;
    m.positionOffset = offset.position;
    m.orientationWeight = orientationWeight;
    m.positionWeight = positionWeight;
    m.volumeWeight = volumeWeight;
    m.axisWeight = 0.0f;
    return m;
  };
  // The position offset keeps its default here, and the axis weight is 10 where the tracked
  // markers have 0.
  auto atRest = [&](const char* joint, float orientationWeight, float positionWeight) {
    MarkerDefinition m;
    m.jointIndex = jointIndexOf(character, joint);
    m.orientationOffset = restOrientationOffset(rest, m.jointIndex);
    m.orientationWeight = orientationWeight;
    m.positionWeight = positionWeight;
    m.volumeWeight = config.threePntHandsVolWeight;
    m.axisWeight = 10.0f;
    return m;
  };
  const MarkerOffsets& o = config.markerOffsets;
  markers[MarkerType::Head] =
      fromOffset(names::kHead, o.head, config.threePntHeadOrientWeight, config.threePntHeadPosWeight, 0.0f);
  markers[MarkerType::LeftHand] = fromOffset(names::kLeftWrist, o.leftHand, config.threePntCtrlsOrientWeight,
                                             config.threePntHandsPosWeight, config.threePntHandsVolWeight);
  markers[MarkerType::RightHand] = fromOffset(names::kRightWrist, o.rightHand, config.threePntCtrlsOrientWeight,
                                              config.threePntHandsPosWeight, config.threePntHandsVolWeight);
  // A zero orientation weight leaves the root's rotation free while its position is held strongly.
  markers[MarkerType::Root] = atRest(names::kRoot, 0.0f, 100.0f);
  if (config.enableOutsideInMarkers) {
    const std::pair<MarkerType, const char*> arms[] = {{MarkerType::LeftArm, names::kLeftArm},
                                                       {MarkerType::RightArm, names::kRightArm},
                                                       {MarkerType::LeftForearm, names::kLeftForearm},
                                                       {MarkerType::RightForearm, names::kRightForearm}};
    for (const auto& [type, joint] : arms)
      markers[type] = atRest(joint, config.inferred2dSkeletonOrientWeight, config.inferred2dSkeletonPosWeight);
  }
  return markers;
}

}  // namespace KYXBodyTracking
