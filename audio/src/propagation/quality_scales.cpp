/*
 * Nudges a quality multiplier by how the last run's time compared with its budget, and derives
 * those budgets.
 */
#include "propagation/quality_scales.h"

#include <cmath>

namespace kyxa {

float adaptQualityScale(bool adaptive, float old, float budget, float measured, float lower, float upper) {
  if (!adaptive || !(measured > 0.0f)) return 1.0f;  // nothing measured yet: NaN too
  // Budget 2, measured 6 and old 1 give 3 here, so the scale drops to 0.67; a run exactly on
  // budget keeps it.
  const float divisor = 0.25f * measured + 0.75f * budget;
  float scale = divisor > 0.0f ? old * budget / divisor : 0.0f;
  if (!(scale >= lower)) scale = lower;  // NaN too
  if (scale > upper) scale = upper;
  return scale;
}

float publishBudget(float publishTimeBudget, float budgetScale) { return publishTimeBudget * budgetScale; }

float traceBudget(float updateTimeBudget, float budgetScale, float impulseResponseTime) {
  return std::fmax(0.0f, updateTimeBudget * budgetScale - impulseResponseTime);
}

}  // namespace kyxa
