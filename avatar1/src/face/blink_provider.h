#pragma once

#include "face/blend_provider.h"

namespace kyxavatar {

// Blinks at random, more likely the longer the last blink is past, sometimes twice;
// weakened while the mouth's weight 6 is high.
class BlinkProvider final : public BlendProvider {
 public:
  BlinkProvider(const ExpressionLibrary& library, const BlendProvider& lipSync, const BlendProvider& microExpressions)
      : BlendProvider(library), lipSync_(lipSync), microExpressions_(microExpressions) {}

  const ActionUnitWeights& update(float elapsed) override;
  // A blink from outside (a large saccade), unless one runs.
  void trigger();
  bool blinking() const { return blinking_; }

 private:
  void start(float delay, float speedFactor, bool doubleAllowed);

  const BlendProvider& lipSync_;
  const BlendProvider& microExpressions_;
  float checkTimer_ = 0;
  float sinceLastBlink_ = 0;
  bool blinking_ = false;
  float startDelay_ = 0;
  float elapsed_ = 0;
  float progress_ = 0;
  float duration_ = 0;
  float speedFactor_ = 1;
  bool doubleAllowed_ = false;
};

}  // namespace kyxavatar
