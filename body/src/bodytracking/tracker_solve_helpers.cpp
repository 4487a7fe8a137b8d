/*
 * Compares tracked inputs with the solved skeleton and with the reach of the arm.
 */
#include "bodytracking/tracker_solve_helpers.h"

#include "bodytracking/tracker_kinematics.h"

#include <cmath>

namespace KYXBodyTracking {

std::pair<float, float> markerResidual(const MarkerDefinitions& markers, const TrackingInputs& inputs,
                                       const kinetra::SkeletonState& state, MarkerType type) {
  const MarkerDefinition& m = markers.at(type);
  const TrackingInput& input = inputs.at(type);
  const kinetra::Vector3f position = jointTransform(state, m.jointIndex) * m.positionOffset;
  // The cast holds because jointTransform has already thrown for a negative index.
  const kinetra::Quaternionf orientation = state.jointState.at(static_cast<size_t>(m.jointIndex)).rotation * m.orientationOffset;
  const kinetra::Quaternionf q = orientation * input.orientation.conjugate();
  // The absolute w treats q and -q as the same rotation, so the angle stays within 0 to pi; w = -1
  // gives 0.
  return {(position - input.position).norm(), 2.0f * std::atan2(q.vec().norm(), std::abs(q.w()))};
}

bool isBeyondReach(const TrackingInput& head, const TrackingInput& hand, float armLength) {
  return (head.position - hand.position).norm() > 1.5f * armLength;
}

}  // namespace KYXBodyTracking
