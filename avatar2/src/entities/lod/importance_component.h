#pragma once

#include <cstdint>

#include "entities/component.h"

namespace avatar::lod {

// What the host says one entity is worth and costs, and how long it has waited to be
// made active.
class Component final : public entities::Component {
 public:
  using entities::Component::Component;

  float importance = 0.0f;
  std::uint32_t cost = 0;
  float waitTime = 0.0f;  // seconds since the entity was last chosen
};

}  // namespace avatar::lod
