#include "animation/layers/mixer_layer.h"

#include <cmath>

namespace animation {

void MixerLayer::setWeight(float weight) { weight_ = std::isnan(weight) ? 0.0f : weight; }

}  // namespace animation
