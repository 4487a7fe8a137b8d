#pragma once

#include "bodytracking/body_tracking_config.h"
#include "bodytracking/tracking_input.h"

#include "kinetra/character.h"
#include "kinetra/marker_records.h"

#include <map>

namespace KYXBodyTracking {

using MarkerDefinitions = std::map<MarkerType, MarkerDefinition>;

// The head, hand and root markers, and with outside-in markers the arm markers,
// of a body model at the given parameters. Joints the model lacks get index -1.
MarkerDefinitions buildMarkerDefinitions(const kinetra::Character& character, const kinetra::VectorXf& modelParameters,
                                         const BodyTrackingConfig& config);

// The rest rotation's conjugate: a marker frame that meets the world axes at rest.
kinetra::Quaternionf restOrientationOffset(const kinetra::SkeletonState& rest, int64_t jointIndex);

}  // namespace KYXBodyTracking
