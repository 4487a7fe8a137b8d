#pragma once

namespace kyxa {

// The bounds of the adaptive quality scales.
inline constexpr float kQualityScaleLower = 0.01f;
inline constexpr float kQualityScaleUpper = 2.0f;

// One step of an adaptive quality scale: old x b / (0.25 t + 0.75 b) for a budget b
// and the measured time t of the last run, within [lower, upper]. Off (adaptive
// flag clear) or with no time measured (t not positive) the scale is exactly 1; a
// budget of 0 drives it to the lower bound.
float adaptQualityScale(bool adaptive, float old, float budget, float measured, float lower = kQualityScaleLower,
                        float upper = kQualityScaleUpper);

// The budgets of the two scales: the publish time budget, and the update time budget
// less the time the impulse responses took, each times the budget scale.
float publishBudget(float publishTimeBudget, float budgetScale);
float traceBudget(float updateTimeBudget, float budgetScale, float impulseResponseTime);

}  // namespace kyxa
