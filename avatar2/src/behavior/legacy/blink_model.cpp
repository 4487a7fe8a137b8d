/*
 * Steps a blink as a small state machine: idle, waiting out a delay, then following the lid curve
 * until its duration has passed. A blink starts from the periodic chance in update, from
 * triggerBlink, or as the second half of a double blink.
 */
#include "behavior/legacy/blink_model.h"

#include "curves/curve_table.h"
#include "behavior/legacy/random.h"

namespace avatar::behavior::legacy {
namespace {

constexpr std::size_t kLidClosureCurve = 3;
constexpr std::size_t kProbabilityCurve = 4;
constexpr std::size_t kSpeedCurve = 5;
constexpr float kCheckInterval = 1.25f;
constexpr float kDoubleBlinkChance = 0.15f;

}  // namespace

// Reduces to the curve's own value: a sample of 0.4 gives 1 - (5 - 2) / 5 = 0.4. The curve's input
// reaches 1 at 10 s.
float blinkProbability(float sinceLastBlink) {
  return 1.0f - (5.0f - 5.0f * curves::sampleCurve(kProbabilityCurve, sinceLastBlink / 10.0f)) / 5.0f;
}

void BlinkModel::startBlink(float delay, float speed, bool allowDouble) {
  blinking_ = true;
  sinceLastBlink_ = 0.0f;
  elapsed_ = 0.0f;
  progress_ = 0.0f;
  duration_ = randomUniform(0.2f, 0.4f);
  delay_ = delay;
  speed_ = speed;
  allowDouble_ = allowDouble;
}

void BlinkModel::triggerBlink() {
  if (blinking_) return;
  speed_ = randomUniform(0.5f, 1.0f);
  sinceLastBlink_ = 0.0f;
  elapsed_ = 0.0f;
  progress_ = 0.0f;
  blinking_ = true;
  duration_ = randomUniform(0.2f, 0.4f);
  allowDouble_ = true;
  delay_ = 0.1f;
}

void BlinkModel::update(float dt) {
  checkTimer_ += dt;
  sinceLastBlink_ += dt;
  if (checkTimer_ > kCheckInterval) {
    checkTimer_ = 0.0f;
    if (!blinking_ && blinkProbability(sinceLastBlink_) >= randomUniform(0.0f, 1.0f)) startBlink(0.0f, 1.0f, true);
  }
  if (!blinking_) return;
  delay_ -= dt;
  if (delay_ > 0.0f) return;
  // The speed curve is read at the progress of the previous step.
  elapsed_ += curves::sampleCurve(kSpeedCurve, progress_) * speed_ * dt;
  progress_ = elapsed_ / duration_;
  float value = curves::sampleCurve(kLidClosureCurve, progress_);
  if (elapsed_ > duration_) {
    blinking_ = false;
    value = 0.0f;
    const float u = randomUniform(0.0f, 1.0f);
    // The second blink passes false, so a chain ends at two.
    if (allowDouble_ && u <= kDoubleBlinkChance) startBlink(randomUniform(0.35f, 0.7f), 1.0f, false);
  }
  blinkValue_ = value;
}

}  // namespace avatar::behavior::legacy
