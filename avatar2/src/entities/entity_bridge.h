#pragma once

#include "core/facet.h"
#include "entities/entity_module.h"

namespace entities {

// Runs the entity module while it exists.
class Entity_facetBridge final : public avatar::Facet<Entity_facetBridge> {
 public:
  explicit Entity_facetBridge(const EntityModuleFacets& facets);
  ~Entity_facetBridge() override;
};

}  // namespace entities
