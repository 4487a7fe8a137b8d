#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

#include "kyxAvatar2/kyxAvatar2_Entity.h"

namespace avatar {
class Entity;
}

namespace entities {

// The entities by id, with the id counter, under one reader-writer lock. The map does
// not own the entities.
class EntityMap {
 public:
  static constexpr kyxAvatar2EntityId kLastId = 2147483647;

  explicit EntityMap(kyxAvatar2EntityId lastIssuedId = 1) : lastIssuedId_(lastIssuedId) {}

  // The id after the last one issued that is not in use: 1 follows kLastId, 0 is never
  // issued. Creation runs on one thread only, so the shared lock is enough here.
  kyxAvatar2EntityId issueId();
  void insert(kyxAvatar2EntityId id, avatar::Entity* entity);
  // Only when the id still maps to that entity.
  void remove(kyxAvatar2EntityId id, const avatar::Entity* entity);
  avatar::Entity* find(kyxAvatar2EntityId id) const;
  std::size_t size() const;
  // Forgets every entity, releasing the storage, and starts the ids again.
  void reset();

  // Calls visit for each entity, holding the lock shared for the whole walk; visit
  // must neither create nor destroy entities.
  template <class Visit>
  void forEach(Visit&& visit) const {
    std::shared_lock guard(lock_);
    for (const auto& [id, entity] : entities_) visit(*entity);
  }

 private:
  mutable std::shared_mutex lock_;
  std::unordered_map<kyxAvatar2EntityId, avatar::Entity*> entities_;
  kyxAvatar2EntityId lastIssuedId_;
};

}  // namespace entities
