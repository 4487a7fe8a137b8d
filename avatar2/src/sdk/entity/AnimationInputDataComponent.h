#pragma once

#include <cstdint>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "sdk/entity/Component.h"

namespace entity {

// The per-frame tracking input of the entity, written by the input pose providers and
// read by the animation layers.
class AnimationInputDataComponent : public Component {
 public:
  struct Eye {
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    float angles[2] = {0.0f, 0.0f};
    bool valid = false;
  };

  using Component::Component;

  std::vector<std::uint32_t> inputs;
  std::vector<float> faceWeights;
  std::int32_t index = -1;
  Eye eyes[2];
};

}  // namespace entity
