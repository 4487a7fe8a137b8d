#pragma once

#include <memory>

#include "kyxAvatar2/kyxAvatar2_Types.h"

namespace asset {
class ItemCollection;
}
namespace avatar {
class Entity;
}

namespace entities {

// The base of every component; an entity holds at most one component of each type.
class Component {
 public:
  explicit Component(avatar::Entity& entity) : entity_(&entity) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Each collection that is ready reaches every component of the entity; the base
  // does nothing with it.
  virtual void onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId request);

  avatar::Entity& entity() const { return *entity_; }

 private:
  avatar::Entity* entity_;
};

}  // namespace entities
