/*
 * Turns tracking data into visible controller models, one hand at a time. update works out the
 * wanted type of each side and calls switchController where it differs from the shown one. The
 * first switch to a type only requests its asset; later updates find the loaded collection, attach
 * it to the entity and show the half that belongs to the side. The controller service holds the
 * uris, collections and node lists for all components, while each component remembers which types
 * it has attached and shows.
 */
#include "entities/controller/controller_component.h"

#include "logger/logger.h"
#include "assets/item_collection.h"
#include "entities/controller/controller.h"
#include "entities/controller/controller_events.h"
#include "entities/entity.h"
#include "entities/model_component.h"
#include "tracking/input/body_tracking_access.h"

namespace avatar::controller {

namespace {

constexpr const char* kAssetNames[] = {"controller_brunt", "controller_palmet", "controller_merrow",
                                       "controller_skarden"};

const char* assetNameOf(std::int32_t type) {
  // Types outside the table, such as 4 or a negative number, have no name; requestControllerAsset
  // then records them as unknown.
  return type >= 0 && type < static_cast<std::int32_t>(std::size(kAssetNames)) ? kAssetNames[type] : nullptr;
}

}  // namespace

ControllerComponent::ControllerComponent(Entity& entity, Controller& controller)
    : entities::Component(entity), controller_(controller) {}

void ControllerComponent::update() {
  const kyxAvatar2TrackingState* data = input::getTrackingData(entity());
  const kyxAvatar2TrackingInputState* state = input::getTrackingInputState(entity());
  // A side wants a type only when both tracking records exist and its own active flag is set;
  // otherwise it falls back to kNone and is hidden.
  for (std::int32_t side : {Left, Right})
    wantedType_[side] = data != nullptr && state != nullptr && data->controllerActive[side] != 0 ? state->controllerType
                                                                                                 : kNone;
  // While a model is still loading, the shown type stays behind the wanted one, so this comparison
  // doubles as the retry on every update.
  for (std::int32_t side : {Left, Right})
    if (wantedType_[side] != shownType_[side]) switchController(side, wantedType_[side]);
}

void ControllerComponent::switchController(std::int32_t side, std::int32_t type) {
  if (!controller_.manifestLoaded()) return;
  if (type == kNone) {
    if (shownType_[side] != kNone && attachedTypes_.contains(shownType_[side]))
      setControllerVisibility(side, shownType_[side], false);
    shownType_[side] = kNone;
    return;
  }
  if (attachedTypes_.contains(type)) {
    // shownType_ has to change last, because both calls read it as the type being replaced. Going
    // from 0 to 2, the nodes of 0 are hidden, a change from 0 to 2 is sent, and only then is 2
    // stored.
    hideReplaced(side, type);
    setControllerVisibility(side, type, true);
    shownType_[side] = type;
    return;
  }
  const auto uri = controller_.assetUris().find(type);
  if (uri == controller_.assetUris().end()) {
    requestControllerAsset(type);
    return;
  }
  const auto loaded = controller_.loadedModels().find(uri->second);
  // Returning without touching shownType_ leaves the side as it was, with the old controller still
  // visible until the new one can be drawn.
  if (loaded == controller_.loadedModels().end() || !loaded->second->isReadyToRender()) return;
  attach(type, loaded->second);
  hideReplaced(side, type);
  // The model holds both halves, so the other hand's half is switched off here. If both hands want
  // the type, update reaches Right after Left, finds the type attached and shows that half again.
  setControllerVisibility(side == Left ? Right : Left, type, false);
  setControllerVisibility(side, type, true);
  shownType_[side] = type;
}

void ControllerComponent::attach(std::int32_t type, const std::shared_ptr<asset::ItemCollection>& collection) {
  // The caller has checked that the collection is ready, so the entity delivers it to its
  // components during this call, before modelOf searches for the model.
  entity().addLoadedCollection(collection, kyxAvatar2RequestId_Invalid);
  attachedTypes_.insert(type);
  controller_.modelsByType().try_emplace(type, collection);
  const std::string& name = controller_.assetNames()[type];
  if (entities::ModelEntry* model = modelOf(collection.get()))
    controller_.prepareControllerModel(entity(), name, type, *collection, *model);
}

void ControllerComponent::requestControllerAsset(std::int32_t type) {
  if (controller_.assetUris().contains(type)) return;
  const char* name = assetNameOf(type);
  if (name == nullptr) {
    KYX_LOG(logger::Level::Warn, "Missing asset name for controller type %d", type);
    // The placeholder uri makes later calls return at the top, so the warning is logged once per
    // type and no load is started.
    controller_.assetUris()[type] = "unknown";
    return;
  }
  // The uri is stored before the load starts, so that other components wanting this type wait for
  // the same load instead of starting another.
  controller_.assetUris()[type] = controller_.modelUri(name);
  controller_.assetNames()[type] = name;
  controller_.loadModel(name);
}

void ControllerComponent::setControllerVisibility(std::int32_t side, std::int32_t type, bool visible) {
  setNodesEnabled(side, type, visible);
  const std::int32_t previous = shownType_[side];
  if (type != kNone && previous != kNone && previous != type)
    controller_.onControllerTypeChange().sendWithPayload(events::ControllerTypeChangedInfo{side, previous, type});
  auto& declaration = visible ? controller_.onShowControllers() : controller_.onHideControllers();
  declaration.sendWithPayload(events::ControllerInfo{side, previous});
}

void ControllerComponent::setNodesEnabled(std::int32_t side, std::int32_t type, bool enabled) {
  // A type that was never prepared gets two empty lists here, and the loop below then changes
  // nothing.
  const std::vector<std::int32_t>& nodes = controller_.sideNodes()[type][side];
  entities::ModelEntry* model = attachedModel(type);
  if (model == nullptr) return;
  // The node lists are shared by all entities, so each index is checked against the node count of
  // this entity's own model.
  for (std::int32_t node : nodes)
    if (node >= 0 && static_cast<std::uint32_t>(node) < model->nodeCount())
      model->setNodeEnabled(static_cast<std::uint32_t>(node), enabled);
}

void ControllerComponent::hideReplaced(std::int32_t side, std::int32_t type) {
  const std::int32_t replaced = shownType_[side];
  if (replaced != kNone && replaced != type && attachedTypes_.contains(replaced)) setNodesEnabled(side, replaced, false);
}

entities::ModelEntry* ControllerComponent::modelOf(const asset::ItemCollection* collection) const {
  auto* models = entity().getComponent<entities::ModelComponent>();
  if (collection == nullptr || models == nullptr) return nullptr;
  for (std::uint32_t i = 0; i < models->modelCount(); ++i)
    if (models->model(i).collection().get() == collection) return &models->model(i);
  return nullptr;
}

entities::ModelEntry* ControllerComponent::attachedModel(std::int32_t type) const {
  const auto found = controller_.modelsByType().find(type);
  return found != controller_.modelsByType().end() ? modelOf(found->second.get()) : nullptr;
}

}  // namespace avatar::controller
