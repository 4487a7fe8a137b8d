#pragma once

#include <cstdint>

#include "sdk/entity/Component.h"

namespace avatar::render {

class IRender;

// The render state of one entity, refreshed by the render facet's update.
class Component : public entity::Component {
 public:
  // features: the entity's whole feature word.
  Component(avatar::Entity& entity, std::uint32_t features, IRender& render)
      : entity::Component(entity), features_(features), render_(render) {}

 private:
  std::uint32_t features_;
  IRender& render_;
};

}  // namespace avatar::render
