/*
 * Keeps the host's gaze targets in a dense array with an id-to-position map beside it, and passes
 * each change on to the registered components. Every operation checks its whole input before it
 * touches either container, so a refused call leaves no partial change. The map and the array must
 * change together, since each map entry is a position in the array.
 */
#include "behavior/legacy/behavior.h"

#include <unordered_set>

#include "animation/prefetch_list.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"
#include "behavior/legacy/legacy_behavior_component.h"

namespace avatar::behavior::legacy {
namespace {

constexpr const char* kSource = "Behavior";

// Host arrays are read through spans of this struct, so its size is their stride.
static_assert(sizeof(kyxAvatar2GazeTarget) == 20);

// The type picks entries of four-entry tables: a host value outside them is refused.
bool typeIsKnown(const kyxAvatar2GazeTarget& target) {
  if (target.type >= 0 && target.type <= 3) return true;
  KYX_LOG_AS(logger::Level::Error, kSource, "Gaze target with id %d has type %d, outside 0 to 3", target.id,
             target.type);
  return false;
}

}  // namespace

// The components are not owned here: they are detached, not deleted.
Behavior::~Behavior() {
  for (Component* component : components_) component->detach();
}

GazeTargetResult Behavior::createGazeTargets(std::span<const kyxAvatar2GazeTarget> targets) {
  std::unordered_set<std::int32_t> seen;
  for (const kyxAvatar2GazeTarget& target : targets) {
    // An id already stored gives AlreadyExists, while an id repeated within the call gives
    // BadParameter.
    if (targetIndex_.contains(target.id)) return std::unexpected(GazeTargetError::AlreadyExists);
    if (!seen.insert(target.id).second) {
      KYX_LOG_AS(logger::Level::Error, kSource, "Gaze target with id %d already exists", target.id);
      return std::unexpected(GazeTargetError::BadParameter);
    }
    if (!typeIsKnown(target)) return std::unexpected(GazeTargetError::BadParameter);
  }
  const std::size_t first = targets_.size();
  targets_.insert(targets_.end(), targets.begin(), targets.end());
  for (std::size_t i = first; i < targets_.size(); ++i) targetIndex_.emplace(targets_[i].id, i);
  // Points into targets_, so it holds only until that vector next changes.
  const std::span<const kyxAvatar2GazeTarget> added(targets_.data() + first, targets.size());
  for (Component* component : components_) component->onTargetsAdded(added);
  return {};
}

GazeTargetResult Behavior::destroyGazeTargets(std::span<const std::int32_t> ids) {
  for (const std::int32_t id : ids)
    if (!targetIndex_.contains(id)) return std::unexpected(GazeTargetError::NotFound);
  std::vector<std::int32_t> removed;
  removed.reserve(ids.size());
  for (const std::int32_t id : ids) {
    const auto found = targetIndex_.find(id);
    if (found == targetIndex_.end()) continue;  // given twice in the call
    const std::size_t index = found->second;
    // The last target fills the hole: with ids 5, 7, 9, removing 5 leaves 9, 7 and maps 9 to
    // position 0.
    targets_[index] = targets_.back();
    targetIndex_[targets_[index].id] = index;
    targets_.pop_back();
    // Erased last, because when the removed target is itself the last one, the map write above is
    // to its own entry.
    targetIndex_.erase(id);
    removed.push_back(id);
  }
  for (Component* component : components_) component->onTargetsRemoved(removed);
  return {};
}

GazeTargetResult Behavior::updateGazeTargetPositions(std::span<const kyxAvatar2GazeTarget> targets) {
  for (const kyxAvatar2GazeTarget& target : targets) {
    if (!targetIndex_.contains(target.id)) return std::unexpected(GazeTargetError::NotFound);
    if (!typeIsKnown(target)) return std::unexpected(GazeTargetError::BadParameter);
  }
  // The whole record is replaced, type included, not just the position.
  for (const kyxAvatar2GazeTarget& target : targets) targets_[targetIndex_.at(target.id)] = target;
  for (Component* component : components_) component->onTargetsAdded(targets);
  return {};
}

updateable::UpdateResult Behavior::update(float frameTime) {
  const avatarSystem::profiling::NamedScope scope("avatar::behavior_legacy::update", __FILE__, __LINE__);
  animation::walkLoadingAhead(components_, [&](Component& component) { component.update(frameTime); });
  return {};
}

}  // namespace avatar::behavior::legacy
