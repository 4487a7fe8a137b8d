/*
 * Runs the controller models of entities whose creation features ask for them. Each update lets
 * every ControllerComponent compare what its entity's tracking reports with what it shows. Loaded
 * collections are kept here by uri, and the components look for them there on later updates. Once
 * a component has attached a collection to its entity, it calls prepareControllerModel, which
 * sorts the model's nodes into a left and a right list for the type; those lists are what the
 * components switch on and off.
 */
#include "entities/controller/controller.h"

#include "core/profiling/named_scope.h"
#include "assets/item_collection.h"
#include "entities/controller/controller_events.h"
#include "entities/controller/controller_nodes.h"
#include "entities/model_entry.h"

namespace avatar::controller {

namespace {

bool wantsControllers(const entities::events::CreateEntityInfo& created) {
  return (created.info.features & kyxAvatar2EntityFeature_ControllerModels) != 0;
}

}  // namespace

// components_ is the first member, so its factory captures this before the maps and events exist;
// it must not run until construction is over. In destruction components_ goes last, after them.
Controller::Controller(asset::specification::IManifest& manifest)
    : components_(wantsControllers,
                  [this](Entity& entity) { return std::make_unique<ControllerComponent>(entity, *this); }),
      manifest_(manifest),
      onControllersLoaded_("OnControllersLoaded", events::kPayloadType),
      onShowControllers_("OnShowControllers", events::kPayloadType),
      onHideControllers_("OnHideControllers", events::kPayloadType),
      onControllerTypeChange_("OnControllerTypeChange", events::kPayloadType) {}

Controller::~Controller() = default;

updateable::UpdateResult Controller::update(float) {
  const avatarSystem::profiling::NamedScope scope("controller::update", __FILE__, __LINE__);
  for (ControllerComponent* component : components()) component->update();
  return {};
}

bool Controller::isControllerCollection(const asset::ItemCollection& collection) const {
  for (const auto& [uri, loaded] : loadedModels_)
    if (loaded.get() == &collection) return true;
  return false;
}

void Controller::onAssetLoaded(std::string_view uri, const std::shared_ptr<asset::ItemCollection>& collection) {
  // A load that yields no collection leaves no entry, so switchController can use the pointers it
  // finds without a null check.
  if (collection) loadedModels_[std::string(uri)] = collection;
}

void Controller::prepareControllerModel(Entity& entity, const std::string& assetName, std::int32_t type,
                                        const asset::ItemCollection&, entities::ModelEntry& model) {
  const auto leftSources = splitNodeNames(manifestValue(assetName, "left_src_nodes"));
  const auto rightSources = splitNodeNames(manifestValue(assetName, "right_src_nodes"));
  const std::string leftDestination = manifestValue(assetName, "left_dst_node");
  const std::string rightDestination = manifestValue(assetName, "right_dst_node");
  SideNodes& lists = sideNodes_[type];
  std::vector<std::int32_t> parents(model.nodeCount());
  for (std::uint32_t i = 0; i < model.nodeCount(); ++i) parents[i] = model.validParent(i);
  for (std::uint32_t i = 0; i < model.nodeCount(); ++i) {
    const auto node = static_cast<std::int32_t>(i);
    // Names must match a list entry whole, and a name in both lists counts as left. With "a,b" as
    // left sources, nodes a and b both get the left destination name, and each keeps its own index
    // as attach index.
    if (leftSources.contains(model.name(i))) {
      collectSubtree(parents, node, lists[ControllerComponent::Left]);
      model.setName(i, leftDestination);
      model.setAttachIndex(i, node);
    } else if (rightSources.contains(model.name(i))) {
      collectSubtree(parents, node, lists[ControllerComponent::Right]);
      model.setName(i, rightDestination);
      model.setAttachIndex(i, node);
    }
  }
  onControllersLoaded_.sendWithPayload(
      events::ControllesLoadedInfo{entity.id(), assetName, static_cast<std::uint32_t>(type)});
}

}  // namespace avatar::controller
