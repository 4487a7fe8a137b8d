#pragma once

#include "kinetra/types.h"

#include <cstdint>

namespace KYXBodyTracking {

// One tracked marker: the joint that carries it and its frame in that joint.
struct MarkerDefinition {
  int64_t jointIndex = 0;
  kinetra::Quaternionf orientationOffset = kinetra::Quaternionf::Identity();
  kinetra::Vector3f positionOffset = kinetra::Vector3f::Zero();
  float orientationWeight = 0.0f;
  float positionWeight = 0.0f;
  float volumeWeight = 0.0f;
  float axisWeight = 0.0f;  // weight of a direction constraint
};

// One observed target pose; confidence scales the orientation and position weights.
struct MarkerTarget {
  kinetra::Quaternionf rotation = kinetra::Quaternionf::Identity();
  kinetra::Vector3f position = kinetra::Vector3f::Zero();
  float confidence = 0.0f;
};

}  // namespace KYXBodyTracking
