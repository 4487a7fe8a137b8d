#pragma once

#include "tracking/input/pose_provider_component.h"

namespace tracking::body {

// The context's input facet, which owns every kind's providers and components.
input::Input& inputFacet();

// The provider bound to the entity through its component of that kind, or null.
template <class Component>
auto* boundProvider(avatar::Entity& entity) {
  using Provider = std::remove_pointer_t<decltype(std::declval<Component&>().provider())>;
  const Component* component = entity.getComponent<Component>();
  return component != nullptr ? component->provider() : static_cast<Provider*>(nullptr);
}

}  // namespace tracking::body
