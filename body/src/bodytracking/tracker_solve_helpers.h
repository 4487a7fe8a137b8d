#pragma once

#include "bodytracking/marker_definitions.h"
#include "bodytracking/tracking_input.h"

#include "kinetra/skeleton.h"

#include <utility>

namespace KYXBodyTracking {

// Position distance (cm) and rotation angle (radians) between a marker on the
// skeleton and its input; both must exist.
std::pair<float, float> markerResidual(const MarkerDefinitions& markers, const TrackingInputs& inputs,
                                       const kinetra::SkeletonState& state, MarkerType type);
// True when the hand is further than 1.5 arm lengths from the head.
bool isBeyondReach(const TrackingInput& head, const TrackingInput& hand, float armLength);

}  // namespace KYXBodyTracking
