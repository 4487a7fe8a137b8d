/*
 * Each update turns a hand's state and scene readings into a wanted source, then either adopts it
 * at once or makes it win a run of consecutive updates before source() reports it. The two hands
 * are filtered independently, left first, with the scene's clock as the only time base.
 */
#include "quillet/tracking_categorization.h"

#include "quillet/quillet_log.h"

#include <cstddef>

namespace quillet {

TrackingCategorization::TrackingCategorization(const CategorizationSettings& settings) { configure(settings); }

void TrackingCategorization::configure(const CategorizationSettings& settings) {
  settings_ = settings;
  // Both hands restart on the live source with an empty count, and take their own copy of the
  // required count.
  for (Hand& hand : hands_) hand = Hand{0, 0, 0.0, 0, settings.requiredCount};
}

bool TrackingCategorization::stateFlag(int32_t state) const {
  return state >= 0 && state < static_cast<int32_t>(settings_.stateFlags.size()) &&
         settings_.stateFlags[static_cast<size_t>(state)];
}

void TrackingCategorization::update(int32_t leftState, int32_t rightState, const CategorizationScene& scene) {
  updateSingleHand(0, leftState, scene);
  updateSingleHand(1, rightState, scene);
}

void TrackingCategorization::updateSingleHand(int h, int32_t state, const CategorizationScene& scene) {
  Hand& hand = hands_[static_cast<size_t>(h)];
  const double now = scene.time();
  const float distance = scene.distanceToShoulder(h);
  const bool wasExceeded = distanceExceeded_[h];
  const bool exceeded = distance > settings_.maxHandDistanceFactor * settings_.armLength;
  handDistance_[h] = distance;
  distanceExceeded_[h] = exceeded;

  int64_t next = kDerivedSource;
  bool immediate = false;
  if (state == kInputSourceChanged) {
    immediate = true;
  } else if (state == kHasTracking) {
    next = kLiveSource;
  } else {
    // A hand shown live that loses tracking leaves the live source without waiting, unless its
    // tracking is merely inferred.
    immediate = hand.smoothed == kLiveSource && state != kHasInferredTracking;
    bool extended = false;
    // The derived pose is shown for a limited time: with a limit of 2.0 and a change at 5.0, it
    // expires once the time passes 7.0.
    if (hand.smoothed == kDerivedSource && hand.lastChange < now - settings_.extendedTime) {
      next = kRestSource;
      extended = true;
      immediate = exceeded;
    } else if (hand.smoothed == kRestSource || exceeded) {
      // Rest is sticky: a hand already there stays until it has tracking again or its input source
      // changes.
      next = kRestSource;
      immediate = exceeded;
    } else if (!scene.headValid()) {
      next = kRestSource;
      immediate = true;
    } else if (state == kHasInferredTracking) {
      next = kLiveSource;
    } else if (stateFlag(state)) {
      // Without a stored good pose the slot would be empty, so the hand falls back to the derived
      // pose.
      next = scene.hasLastGoodPose(h) ? kLastGoodSource : kDerivedSource;
    }
    if (next != hand.candidate) {
      logMessage(3, __FILE__,
                 "UpdateSingleHand (handIdx=%d) -> %d. handState=%d forced=%d, smoothedFilterValue=%d, "
                 "isExtendedTime=%d, wasHeadDistanceExceeded=%d, handHeadDistanceExceedsMax=%d, armLength=%.4f, "
                 "handHeadDistance=%.4f, headIsTracked=%d",
                 h, static_cast<int>(next), state, immediate, static_cast<int>(hand.smoothed), extended, wasExceeded,
                 exceeded, static_cast<double>(settings_.armLength), static_cast<double>(distance), scene.headValid());
    }
  }
  if (immediate) {
    const bool changed = hand.smoothed != next;
    hand.candidate = hand.smoothed = next;
    // Refreshed even when the value stays the same, which restarts the extended-time clock.
    hand.lastChange = now;
    hand.candidateCount = 0;
    if (changed) logMessage(3, __FILE__, "UpdateSingleHand (handIdx=%d) -> smoothed value changed to %d.", h, static_cast<int>(next));
    return;
  }
  if (next == hand.candidate) {
    ++hand.candidateCount;
  } else {
    hand.candidate = next;
    hand.candidateCount = 1;
  }
  // With a count of 10, a hand at rest turns live on the tenth tracked update in a row; one
  // differing update starts the count again at 1.
  if (hand.smoothed != next && hand.candidateCount >= hand.requiredCount) {
    hand.smoothed = next;
    hand.lastChange = now;
    logMessage(3, __FILE__, "UpdateSingleHand (handIdx=%d) -> smoothed value changed to %d.", h, static_cast<int>(next));
  }
}

}  // namespace quillet
