#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/math/transform.h"

namespace animation {

class Pose;
class PoseMask;

// Equally spaced frames of joint transforms and float values. Tracks that never change
// are stored once; the others once per frame, frame-major.
struct Clip {
  float duration() const;
  float inverseDuration() const;
  // Checks the invariants and repairs broken transforms (logging each repair).
  bool isValid();
  // Samples at a normalised phase in [0, 1].
  bool sample(float phase, Pose& pose, const PoseMask* mask = nullptr) const;
  bool sampleFrame(std::int32_t frame, Pose& pose, const PoseMask* mask = nullptr) const;

  std::string name;
  std::string hierarchyName;
  std::uint16_t hierarchyVersion = 0;
  std::int32_t numJoints = 0;
  std::int32_t numFloats = 0;
  std::int32_t numFrames = 0;
  float frameTime = 0.0f;
  std::uint8_t looping = 0;
  std::uint8_t additive = 0;
  std::uint8_t legacyAdditive = 0;
  std::vector<std::uint8_t> jointFlags;
  std::vector<std::uint8_t> floatFlags;
  std::vector<std::int32_t> constantJointIndices;
  std::vector<math::Transform> constantJointTransforms;
  std::vector<std::int32_t> constantFloatIndices;
  std::vector<float> constantFloatValues;
  std::vector<std::int32_t> varyingJointIndices;
  std::vector<math::Transform> varyingJointTransforms;
  std::vector<std::int32_t> varyingFloatIndices;
  std::vector<float> varyingFloatValues;
};

}  // namespace animation
