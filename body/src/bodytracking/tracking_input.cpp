/*
 * Checks the three markers a solve starts from and stops at the first failure; other markers and
 * the confidence are ignored.
 */
#include "bodytracking/tracking_input.h"

#include <cmath>

namespace KYXBodyTracking {

bool isValid(const TrackingInputs& inputs) {
  for (MarkerType type : {MarkerType::Head, MarkerType::LeftHand, MarkerType::RightHand}) {
    auto found = inputs.find(type);
    if (found == inputs.end()) return false;
    const TrackingInput& input = found->second;
    if (input.orientation.coeffs().hasNaN() || input.position.hasNaN()) return false;
    // The bound is on the squared length, so lengths from about 0.995 to 1.005 pass.
    if (std::abs(1.0f - input.orientation.coeffs().squaredNorm()) > 0.01f) return false;
  }
  return true;
}

}  // namespace KYXBodyTracking
