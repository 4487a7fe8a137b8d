#include "core/curve_timer.h"

#include <algorithm>

namespace tacx::core {

float defaultEasing(float x) {
  float b = x > 1 ? 1 : (x < 0 ? 0 : x);
  return (3 - 2 * b) * b * b;
}

float SmoothstepCurve::operator()(float x) const {
  float a = x > x1 ? x1 : (x < x0 ? x0 : x);
  float t = (a - x0) / (x1 - x0);
  return (3 - 2 * t) * t * t * (y1 - y0) + y0;
}

float LinearCurve::operator()(float x) const {
  float t = (x - x0) / (x1 - x0);
  if (t > 1) return y1;
  t = std::max(t, 0.0f);
  return (1 - t) * y0 + t * y1;
}

float CurveTimer::progress() const {
  // A duration of 0 or less has nothing to wait for: it reads as run out (and
  // never divides 0 by 0 at the start instant).
  if (!(duration_ > 0)) return curve_(1);
  float x = (timeProvider_->getTime() - startTime_) / duration_;
  if (x < 0 || x >= 1) x = 1;
  return curve_(x);
}

}  // namespace tacx::core
