#pragma once

#include "kyx_body.h"

#include "bodyapi/coordinate_conversion.h"
#include "bodytracking/tracking_input.h"

#include <cstring>

namespace bodyapitest {

// A tracker input as the body API takes it, in the given coordinate system.
inline kyxBodyTransform apiTransform(const KYXBodyTracking::TrackingInput& input, int32_t system) {
  kyxBodyTransform t{};
  std::memcpy(t.position, input.position.data(), sizeof t.position);
  std::memcpy(t.orientation, input.orientation.coeffs().data(), sizeof t.orientation);
  t.scale[0] = t.scale[1] = t.scale[2] = 1.0f;
  return KYXBody::convertTransform(t, system, KYXBody::kFromInternal);
}

// Headset and both controllers, all tracked and active.
inline kyxBodyThreePointInput threePointInput(const KYXBodyTracking::TrackingInputs& inputs, int32_t system) {
  using KYXBodyTracking::MarkerType;
  kyxBodyThreePointInput in{};
  in.head = apiTransform(inputs.at(MarkerType::Head), system);
  in.headValid = 1;
  in.leftController = apiTransform(inputs.at(MarkerType::LeftHand), system);
  in.rightController = apiTransform(inputs.at(MarkerType::RightHand), system);
  in.leftState.active = in.rightState.active = 1;
  return in;
}

}  // namespace bodyapitest
