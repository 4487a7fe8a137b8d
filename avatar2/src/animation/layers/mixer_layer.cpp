#include "animation/layers/mixer_layer.h"

#include <cmath>

namespace animation {

void MixerLayer::setWeight(float weight) { weight_ = std::isnan(weight) ? 0.0f : weight; }

void MixerLayer::noteState(StepNotes& notes) const {
  // A layer's own fields that a step reads: its header and the first lines of its state.
  constexpr std::size_t kNotedLayerBytes = 192;
  notes.note(this, kNotedLayerBytes);
}

}  // namespace animation
