/*
 * Smooths vectors and rotations so that slow signals lose jitter while fast ones keep up. drive()
 * takes the current parameters and hands a finite sample to step(), which estimates the speed
 * against its last output, smooths that speed, raises the cut-off by it and then low-passes the
 * sample. Rotations take the same path through rotation::log and exp, where a rotation can be
 * scaled like a vector.
 */
#include "data_source/one_euro_filter.h"

#include <cmath>

namespace tacx::data_source {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kMinimum = 0.00001f;

// Share of the new sample in the blend: a cut-off of 1 at dt 0.02 gives 0.02 / (0.159 + 0.02),
// about 0.11, and a cut-off of 2 about 0.20.
float alpha(float cutoff, float dt) { return dt / (1 / (kTwoPi * cutoff) + dt); }
// A NaN becomes the minimum too.
float clampedBelow(float c) { return c > kMinimum ? c : kMinimum; }

bool finite(KYX::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(KYX::Quaternion q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace

namespace rotation {

KYX::Quaternion normalize(KYX::Quaternion q) {
  float l = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (l == 0) return {0, 0, 0, 0};
  return {q.x / l, q.y / l, q.z / l, q.w / l};
}

KYX::Vector3 log(KYX::Quaternion q) {
  KYX::Vector3 v{q.x, q.y, q.z};
  float s = v.length();
  if (!(s > 0)) return {};
  float angle = std::atan2(s, q.w);
  // Beyond a half turn the shorter way round is the negative one: w = -0.5 gives 120 degrees here,
  // becomes -60 and leaves as -120 instead of 240.
  if (q.w < 0) angle -= 3.14159265f;
  return v * (2 * angle / s);
}

KYX::Quaternion exp(KYX::Vector3 v) {
  float a = v.length();
  if (!(a > 0)) return {};
  KYX::Vector3 axis = v * (std::sin(a / 2) / a);
  return {axis.x, axis.y, axis.z, std::cos(a / 2)};
}

}  // namespace rotation

template <>
KYX::Vector3 LowPassFilter<KYX::Vector3>::step(KYX::Vector3 x, float dt) {
  if (initialized) {
    last = last + (x - last) * alpha(cutoff, dt);
  } else {
    last = x;
    initialized = true;
  }
  return last;
}

template <>
KYX::Quaternion LowPassFilter<KYX::Quaternion>::step(KYX::Quaternion x, float dt) {
  if (initialized) {
    last = rotation::exp(rotation::log(x.multiply(last.conjugate())) * alpha(cutoff, dt)).multiply(last);
  } else {
    last = x;
    initialized = true;
  }
  return last;
}

template <>
KYX::Vector3 OneEuroFilter<KYX::Vector3>::step(KYX::Vector3 x, float dt) {
  if (dt <= 0) return last;
  if (!initialized) {
    initialized = true;
    valueFilter.step(x, dt);
  } else {
    derivativeFilter.cutoff = dCutoff;
    KYX::Vector3 speed = (x - last) / clampedBelow(dt);
    KYX::Vector3 s = derivativeFilter.step(speed, dt);
    valueFilter.cutoff = minCutoff + beta * s.length();
    valueFilter.step(x, dt);
  }
  last = valueFilter.last;
  return last;
}

template <>
KYX::Quaternion OneEuroFilter<KYX::Quaternion>::step(KYX::Quaternion q, float dt) {
  if (dt <= 0) return last;
  if (initialized) {
    KYX::Quaternion d = rotation::normalize(q.multiply(last.conjugate()));
    KYX::Quaternion w = rotation::exp(rotation::log(d) / clampedBelow(dt));
    derivativeFilter.cutoff = dCutoff;
    KYX::Quaternion e = derivativeFilter.step(w, dt);
    // q and -q are the same rotation, hence the absolute value; a w rounded above 1 would make
    // acos return NaN.
    float speed = std::fabs(e.w) > 1 ? 0 : 2 * std::acos(std::fabs(e.w));
    valueFilter.cutoff = minCutoff + beta * speed;
  } else {
    initialized = true;
  }
  last = valueFilter.step(q, dt);
  return last;
}

template <class T>
T OneEuroFilter<T>::drive(T x, const OneEuroParameters& parameters, float frequency) {
  minCutoff = clampedBelow(parameters.minCutoff);
  dCutoff = clampedBelow(parameters.dCutoff);
  beta = parameters.beta;
  // Clamping keeps a zero frequency from dividing by zero; 50 gives a dt of 0.02.
  float dt = 1 / clampedBelow(frequency);
  if (!std::isfinite(beta) || !std::isfinite(minCutoff) || !std::isfinite(dCutoff) || !finite(x)) return x;
  return step(x, dt);
}

// The body of drive() is in this source, so other sources can link to it only through these
// instantiations.
template struct OneEuroFilter<KYX::Vector3>;
template struct OneEuroFilter<KYX::Quaternion>;

}  // namespace tacx::data_source
