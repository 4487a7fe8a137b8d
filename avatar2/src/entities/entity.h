#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "core/type_traits.h"
#include "core/updateable.h"
#include "kyxAvatar2/kyxAvatar2_Entity.h"
#include "core/math/transform.h"
#include "core/object.h"
#include "entities/component.h"
#include "entities/component_set.h"
#include "entities/component_slot.h"
#include "entities/entity_creation_context.h"

namespace asset {
class ItemCollection;
}

namespace avatar {

// The entity's root transform and the skeleton drawing flags of its rig resolver.
struct RootRecord {
  math::Transform transform;
  std::uint32_t skeletonDrawingFlags = 0;
};

// What the avatar-specification step writes; the entity only holds it.
struct SpecificationState {
  std::uint64_t values[2] = {0, 0};
  std::string texts[2];
  std::vector<std::uint8_t> data;
};

// The unit the host creates, loads assets into, animates and renders: a set of
// components, at most one of each type, chosen at creation by feature bits.
class Entity final : public object::Object, type_traits::NonCopyable, type_traits::NonMovable {
 public:
  enum Status : std::int32_t {
    UnknownFailure = 0,
    InvalidData = 1,
    NoDataAvailable = 2,
    Ready = 3,
    Pending = 4,
  };

  // Issues an id, builds the components, enters the entity in the map, runs the
  // post-creation steps and sends OnEntityCreated. Throws what construction throws,
  // leaving nothing behind.
  static Entity& create(const entities::EntityCreationContext& context);
  // Sends OnEntityDestroyed, leaves the map and destroys the entity.
  void destroy();
  // Leaves the map; what is still alive at shut-down is destroyed this way only.
  ~Entity() override;

  // Any thread; under the entity lock.
  static Entity* find(kyxAvatar2EntityId id);
  static bool exists(kyxAvatar2EntityId id);

  // Every entity's update, under the entity lock held shared for the whole walk.
  static updateable::UpdateResult updateAll(float frameTime);
  // Delivers the pending collections that became ready and settles a pending status.
  void update();

  // A collection that a load for this entity produced.
  void addLoadedCollection(std::shared_ptr<::asset::ItemCollection> collection, kyxAvatar2RequestId request);
  std::size_t pendingCollectionCount() const { return pendingCollections_.size(); }

  // Notes the entity and its component table, then each component of the given types
  // (a component's first lines), for a walk over the entities to load ahead.
  template <class... Types, class Notes>
  void noteFor(Notes& notes) const {
    constexpr std::size_t kComponentBytes = 128;
    notes.note(this, sizeof(*this));
    components_.noteFor(notes);
    const auto noteComponent = [&notes](const entities::Component* component) {
      if (component != nullptr) notes.note(component, kComponentBytes);
    };
    (noteComponent(getComponent<Types>()), ...);
  }

  // Main thread; no lock.
  entities::Component* getComponent(std::type_index type) const;
  template <class T>
  T* getComponent() const {
    return static_cast<T*>(components_.find(entities::componentSlot<T>()));
  }
  // Takes the component over unless one of its type is there already; answers the one held.
  template <class T>
  T& addComponent(std::unique_ptr<T> component) {
    return static_cast<T&>(insertComponent(typeid(T), std::move(component)));
  }
  // Destroys the component of the type; false when there is none.
  template <class T>
  bool removeComponent() {
    return eraseComponent(typeid(T));
  }

  kyxAvatar2EntityId id() const { return id_; }
  bool usesRuntimeRig() const;
  bool runtimeRigDeclined() const;
  bool reproportionsHands() const { return reproportionHands_; }
  RootRecord getRootTransform() const;

  std::int32_t status() const { return status_; }
  void setStatus(std::int32_t status) { status_ = status; }
  bool isActive() const { return active_; }
  void setActive(bool active) { active_ = active; }
  const std::string& creationContext() const { return creationContext_; }
  void setCreationContext(std::string text) { creationContext_ = std::move(text); }
  SpecificationState& specification() { return specification_; }
  void setSpecificationText(std::string text) { specification_.texts[1] = std::move(text); }

 private:
  Entity(kyxAvatar2EntityId id, const entities::EntityCreationContext& context);
  entities::Component& insertComponent(std::type_index type, std::unique_ptr<entities::Component> component);
  bool eraseComponent(std::type_index type);
  template <class T, class... Args>
  T& build(Args&&... args) {
    return addComponent(std::make_unique<T>(*this, std::forward<Args>(args)...));
  }
  void buildComponents(const entities::EntityCreationContext& context);
  void finishCreation(const entities::EntityCreationContext& context);
  void deliver(const std::shared_ptr<::asset::ItemCollection>& collection, kyxAvatar2RequestId request);

  kyxAvatar2EntityId id_;
  bool active_ = true;  // beside the id, in the line a walk choosing the active entities loads
  entities::ComponentSet components_;
  std::vector<std::pair<std::shared_ptr<::asset::ItemCollection>, kyxAvatar2RequestId>> pendingCollections_;
  std::int32_t status_ = Ready;
  SpecificationState specification_;
  std::string creationContext_;
  bool reproportionHands_ = false;
};

}  // namespace avatar
