#include "entities/entity_map.h"

namespace entities {

kyxAvatar2EntityId EntityMap::issueId() {
  std::shared_lock guard(lock_);
  kyxAvatar2EntityId next = lastIssuedId_;
  do {
    next = next == kLastId ? 1 : next + 1;
  } while (next == 0 || entities_.contains(next));
  lastIssuedId_ = next;
  return next;
}

void EntityMap::insert(kyxAvatar2EntityId id, avatar::Entity* entity) {
  std::unique_lock guard(lock_);
  entities_[id] = entity;
}

void EntityMap::remove(kyxAvatar2EntityId id, const avatar::Entity* entity) {
  std::unique_lock guard(lock_);
  const auto found = entities_.find(id);
  if (found != entities_.end() && found->second == entity) entities_.erase(found);
}

avatar::Entity* EntityMap::find(kyxAvatar2EntityId id) const {
  std::shared_lock guard(lock_);
  const auto found = entities_.find(id);
  return found != entities_.end() ? found->second : nullptr;
}

std::size_t EntityMap::size() const {
  std::shared_lock guard(lock_);
  return entities_.size();
}

void EntityMap::reset() {
  std::unique_lock guard(lock_);
  std::unordered_map<kyxAvatar2EntityId, avatar::Entity*>().swap(entities_);
  lastIssuedId_ = 1;
}

}  // namespace entities
