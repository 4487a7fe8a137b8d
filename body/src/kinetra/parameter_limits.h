#pragma once

#include "kinetra/types.h"

#include <cstdint>
#include <vector>

namespace kinetra {

enum class LimitType : int32_t {
  MinMax = 0,
  MinMaxJoint = 1,
  MinMaxJointPassive = 2,
  Linear = 3,
  Ellipsoid = 4,
};

struct LimitMinMax {
  size_t parameterIndex = 0;
  Vector2f limits = Vector2f::Zero();  // minimum, maximum
};

struct LimitMinMaxJoint {
  size_t jointIndex = 0;
  size_t jointParameter = 0;  // channel 0..6
  Vector2f limits = Vector2f::Zero();
};

// Holds the reference parameter at scale x target - offset.
struct LimitLinear {
  size_t referenceIndex = 0;
  size_t targetIndex = 0;
  float scale = 0.0f;
  float offset = 0.0f;
};

struct LimitEllipsoid {
  // Maps the unit sphere onto the ellipsoid, in the frame of ellipsoidParent.
  Affine3f ellipsoid = Affine3f(Matrix4f::Zero());
  Affine3f ellipsoidInv = Affine3f(Matrix4f::Zero());
  Vector3f offset = Vector3f::Zero();  // the constrained point in the frame of parent
  size_t ellipsoidParent = 0;
  size_t parent = 0;
};

// The record that type selects is the one that counts; the others stay zero.
struct LimitData {
  LimitMinMax minMax;
  LimitMinMaxJoint minMaxJoint;
  LimitLinear linear;
  LimitEllipsoid ellipsoid;
};

struct ParameterLimit {
  LimitData data;
  LimitType type = LimitType::MinMax;
  float weight = 0.0f;
};

using ParameterLimits = std::vector<ParameterLimit>;

}  // namespace kinetra
