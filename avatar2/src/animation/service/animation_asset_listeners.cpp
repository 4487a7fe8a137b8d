/*
 * Keeps a by-name index of loaded state machines next to the registry's by-id entries. The add
 * callback fills both, the remove callback clears both, and find only reads the index, so a name
 * resolves only between those two calls.
 */
#include "animation/service/animation_asset_listeners.h"

#include "animation/hash_name.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"

namespace animation {

void StateMachineListener::onItemAdded(const std::shared_ptr<asset::Item>& item) {
  auto stateMachine = std::dynamic_pointer_cast<asset::AnimStatMachineDefItem>(item);
  if (!stateMachine) return;
  registry_.registerAsset(item, nullptr);
  // try_emplace leaves the machine already indexed in place, so a second machine called "Walk" is
  // registered by id but find("Walk") still answers the first.
  if (!byName_.try_emplace(hashName(stateMachine->name()), stateMachine).second) {
    KYX_LOG_AS(logger::Level::Warn, "AnimationAssetListeners",
        "Multipe anim state machines with the same name loaded: %s",
            stateMachine->name().c_str());
  }
}

void StateMachineListener::onItemRemoved(const std::shared_ptr<asset::Item>& item) {
  if (!item) return;
  registry_.unloadAsset(item->assetId());
  byName_.erase(hashName(item->name()));
}

std::shared_ptr<asset::AnimStatMachineDefItem> StateMachineListener::find(const std::string& name) const {
  auto found = byName_.find(hashName(name));
  return found == byName_.end() ? nullptr : found->second;
}

}  // namespace animation
