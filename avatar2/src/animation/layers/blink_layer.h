#pragma once

#include <cstdint>

#include "animation/layers/clip_layer.h"

namespace avatar {
class Entity;
}

namespace animation {

// Holds one blink clip at its first frame; its weight follows the entity's legacy blink
// value while enabled, and is 0 otherwise.
class BlinkLayer final : public ClipLayer {
 public:
  BlinkLayer(const avatar::Entity* entity, std::int32_t order, NamedClipRef clip);

  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool enabled() const { return enabled_; }

 protected:
  void doStep(float dt) override;

 private:
  const avatar::Entity* entity_;
  bool enabled_ = true;
};

}  // namespace animation
