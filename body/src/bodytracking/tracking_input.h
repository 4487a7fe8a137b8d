#pragma once

#include "kinetra/types.h"

#include <cstdint>
#include <map>

namespace KYXBodyTracking {

// The key of the tracker's inputs and of its marker definitions.
enum class MarkerType : int32_t {
  Head = 0,
  LeftHand = 1,
  RightHand = 2,
  LeftFoot = 3,
  RightFoot = 4,
  CenterOfMass = 5,
  LeftUpLeg = 6,
  RightUpLeg = 7,
  LeftLeg = 8,
  RightLeg = 9,
  LeftArm = 10,
  RightArm = 11,
  LeftForearm = 12,
  RightForearm = 13,
  Root = 14,
};

// One tracked device of a frame: centimetres, y up; confidence 1 while tracked.
struct TrackingInput {
  kinetra::Quaternionf orientation = kinetra::Quaternionf::Identity();
  kinetra::Vector3f position = kinetra::Vector3f::Zero();
  float confidence = 0.0f;
};

using TrackingInputs = std::map<MarkerType, TrackingInput>;

// Head and both hands present, no NaN, and every quaternion within 0.01 of unit length.
bool isValid(const TrackingInputs& inputs);

}  // namespace KYXBodyTracking
