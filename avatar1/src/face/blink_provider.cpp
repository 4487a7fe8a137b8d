/*
 * Produces blinks as a scaled copy of one preset. update rolls for a new blink at intervals, waits
 * out its start delay, then moves progress_ along shared curves until the duration is used up;
 * trigger starts one from outside. It reads the current weights of two other providers, so they
 * need to be updated earlier in the frame.
 */
#include "face/blink_provider.h"

#include <algorithm>

#include "face/random_range.h"

namespace kyxavatar {
namespace {

constexpr std::size_t kBlinkPreset = 14;
constexpr float kCheckInterval = 1.25f;
constexpr float kDoubleBlinkChance = 0.15f;

}  // namespace

void BlinkProvider::start(float delay, float speedFactor, bool doubleAllowed) {
  blinking_ = true;
  sinceLastBlink_ = 0;
  elapsed_ = 0;
  progress_ = 0;
  duration_ = RandomRange(0.2f, 0.4f);
  speedFactor_ = speedFactor;
  startDelay_ = delay;
  doubleAllowed_ = doubleAllowed;
}

void BlinkProvider::trigger() {
  if (!blinking_) start(0.1f, RandomRange(0.5f, 1.0f), true);
}

const ActionUnitWeights& BlinkProvider::update(float dt) {
  output_.fill(0);
  checkTimer_ += dt;
  sinceLastBlink_ += dt;
  if (checkTimer_ > kCheckInterval) {
    checkTimer_ = 0;
    if (!blinking_) {
      // sinceLastBlink_ counts from a blink's start; after a time of 5 the curve is read at 0.5.
      const float p = SampleCurve(4, sinceLastBlink_ / 10);
      if (RandomRange(0, 1) <= p) start(0, 1, true);
    }
  }
  if (!blinking_) return output_;
  startDelay_ -= dt;
  if (startDelay_ > 0) return output_;
  const float f = SampleCurve(5, progress_);
  elapsed_ += f * speedFactor_ * dt;
  progress_ = elapsed_ / duration_;
  float w = SampleCurve(3, progress_);
  if (elapsed_ > duration_) {
    blinking_ = false;
    w = 0;
    const float u = RandomRange(0, 1);
    // The follow-up passes false for doubleAllowed, so a second blink cannot chain a third.
    if (doubleAllowed_ && u <= kDoubleBlinkChance) start(RandomRange(0.35f, 0.7f), 1, false);
  }
  // A weight 6 of 40 scales the blink by 0.8, and one of 100 halves it.
  const float s = std::max(lipSync_.weight(6), microExpressions_.weight(6));
  output_ = scaled(library_.presets[kBlinkPreset], (1 - s / 100 * 0.5f) * w);
  return output_;
}

}  // namespace kyxavatar
