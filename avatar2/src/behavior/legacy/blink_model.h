#pragma once

namespace avatar::behavior::legacy {

// When and how the eyelids close: a decision every 1.25 s whether to blink, more likely
// the longer since the last blink, then the lid motion along the blink curves.
class BlinkModel {
 public:
  void update(float dt);
  // Starts a blink now (after the delay).
  void startBlink(float delay, float speed, bool allowDouble);
  // A blink that a large saccade asks for; nothing while one runs.
  void triggerBlink();

  float blinkValue() const { return blinkValue_; }  // 0 open to 1 closed
  bool blinking() const { return blinking_; }
  float sinceLastBlink() const { return sinceLastBlink_; }
  float delay() const { return delay_; }

  // For tests: the time since the last blink.
  void setSinceLastBlink(float seconds) { sinceLastBlink_ = seconds; }

 private:
  float checkTimer_ = 0.0f;
  bool blinking_ = false;
  float sinceLastBlink_ = 0.0f;
  float delay_ = 0.0f;
  float elapsed_ = 0.0f;
  float progress_ = 0.0f;
  float duration_ = 0.0f;
  float speed_ = 0.0f;
  bool allowDouble_ = false;
  float blinkValue_ = 0.0f;
};

// The chance of a blink at a decision point, seconds after the last one.
float blinkProbability(float sinceLastBlink);

}  // namespace avatar::behavior::legacy
