#pragma once

#include "core/kyx_math.h"

namespace tacx::data_source {

struct OneEuroParameters {
  float minCutoff;
  float beta;
  float dCutoff;
};

// Exponential smoothing of a vector, or of a rotation along the shortest arc.
template <class T>
struct LowPassFilter {
  float cutoff = 1.0f;
  bool initialized = false;
  T last{};
  T step(T x, float dt);
};

// The one-euro filter: its cut-off rises with the speed of the signal.
template <class T>
struct OneEuroFilter {
  float minCutoff = 1.0f;
  float dCutoff = 1.0f;
  float beta = 1.0f;
  bool initialized = false;
  T last{};
  LowPassFilter<T> valueFilter;
  LowPassFilter<T> derivativeFilter;
  T step(T x, float dt);
  // Copies the parameters, then filters x; a non-finite parameter or input passes
  // x through and leaves the state as it was.
  T drive(T x, const OneEuroParameters& parameters, float frequency);
};

using VectorOneEuroFilter = OneEuroFilter<KYX::Vector3>;
using RotationOneEuroFilter = OneEuroFilter<KYX::Quaternion>;

namespace rotation {
KYX::Quaternion normalize(KYX::Quaternion q);
KYX::Vector3 log(KYX::Quaternion q);
KYX::Quaternion exp(KYX::Vector3 v);
}  // namespace rotation

}  // namespace tacx::data_source
