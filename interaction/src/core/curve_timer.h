#pragma once

#include <functional>

#include "core/time_provider.h"

namespace tacx::core {

using Curve = std::function<float(float)>;

// Smoothstep of x clamped to [0, 1]: (3 - 2b) b².
float defaultEasing(float x);

// Smoothstep between (x0, y0) and (x1, y1), x clamped to [x0, x1].
struct SmoothstepCurve {
  float x0, y0, x1, y1;
  float operator()(float x) const;
};

// Linear between (x0, y0) and (x1, y1); y1 beyond x1, y0 before x0.
struct LinearCurve {
  float x0, y0, x1, y1;
  float operator()(float x) const;
};

// How far a fixed interval has run, passed through an easing curve. A value type.
class CurveTimer {
 public:
  CurveTimer(float duration, TimeProvider* timeProvider)
      : CurveTimer(defaultEasing, duration, timeProvider) {}
  CurveTimer(Curve curve, float duration, TimeProvider* timeProvider)
      : curve_(std::move(curve)), duration_(duration), timeProvider_(timeProvider) {}

  void start() { startTime_ = timeProvider_->getTime(); }
  void finish() { startTime_ = timeProvider_->getTime() - duration_; }
  // curve(fraction run); curve(1) once run out, before the start, or for a
  // duration of 0 or less.
  float progress() const;

  float duration() const { return duration_; }

 private:
  Curve curve_;
  float duration_;
  float startTime_ = 0;
  TimeProvider* timeProvider_;
};

}  // namespace tacx::core
