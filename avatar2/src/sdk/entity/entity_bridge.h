#pragma once

#include "core/facet.h"
#include "core/updateable.h"

namespace entity {

// Runs the entity system while it exists.
class Entity_facetBridge final : public avatar::Facet<Entity_facetBridge> {
 public:
  Entity_facetBridge();
  ~Entity_facetBridge() override;
};

bool isEntitySystemInitialized();

}  // namespace entity

namespace avatar {

class Entity {
 public:
  // Every entity's per-frame update.
  static updateable::UpdateResult updateAll(float frameTime);
};

}  // namespace avatar
