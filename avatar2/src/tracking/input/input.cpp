/*
 * Runs the input step of a frame: for body tracking, lip sync, face and eye poses in turn, it
 * polls the providers of that kind and then feeds the bound entities. The four kinds share one
 * path, updateKind, which takes a registry and a feed function. Entities are bound through
 * components, which acquire shared providers from the registry; a makeProvider overload builds one
 * when the record is new. Setting a body-tracking record also sends an event whose value depends
 * on the entity's models.
 */
#include "tracking/input/input.h"

#include "core/object.h"
#include "core/profiling/named_scope.h"
#include "loading/specification/specification_entity.h"
#include "assets/item_collection.h"
#include "entities/controller/controller.h"
#include "entities/animation_input_data_component.h"
#include "entities/entity_module.h"
#include "entities/model_component.h"
#include "tracking/input/animation_input_feed.h"
#include "tracking/input/pose_provider_component.h"

namespace input {

namespace {

constexpr dyno::SystemTypeId kSetBodyTrackingContextPayload{dyno::TypeID::None, dyno::SystemId::SdkCpp};

using Scope = avatarSystem::profiling::NamedScope;

// The provider bound to the entity, when the entity is alive and has one.
template <class Component>
auto* liveProvider(const avatar::Entity& entity) {
  using Provider = std::remove_pointer_t<decltype(std::declval<Component&>().provider())>;
  // Tested before the entity is asked for its component. The cast gives both returns the same
  // pointer type, which the deduced return type needs.
  if (!object::Object::isAlive(&entity)) return static_cast<Provider*>(nullptr);
  const Component* component = entity.getComponent<Component>();
  return component != nullptr ? component->provider() : nullptr;
}

// Updates every provider of the registry once, in key order, then hands feed each
// bound component whose entity takes animation input.
template <class Registry, class Feed>
void updateKind(Registry& registry, Feed&& feed) {
  const Scope scope("updatePoseProviders", __FILE__, __LINE__);
  // Polling finishes before any entity is fed, so two entities sharing a provider get the same
  // poll and the host is asked once, not twice.
  for (const auto& [key, provider] : registry.providers()) provider->update();
  for (auto* component : registry.components()) {
    // Unbound components stay in the set, and the feed below dereferences the provider.
    if (component->provider() == nullptr) continue;
    auto* animationInput = component->entity().template getComponent<entities::AnimationInputDataComponent>();
    if (animationInput != nullptr) feed(*component->provider(), *animationInput);
  }
}

enum SlotKind : std::int32_t { Empty = 0, ControllerModel = 1, OtherModel = 2 };

SlotKind slotKind(const std::shared_ptr<asset::ItemCollection>& collection) {
  if (!collection) return Empty;
  return entities::moduleFacets().controller.isControllerCollection(*collection) ? ControllerModel : OtherModel;
}

// Decided by the last model slot that is empty or holds a model other than a
// controller: 1 for empty, 3 with a user id and 2 without; 0 when there is none.
std::int32_t bodyTrackingContextValue(avatar::Entity& entity) {
  const auto* models = entity.getComponent<entities::ModelComponent>();
  if (models == nullptr) return 0;
  // The decrement sits in the test, so the unsigned index never wraps inside the body: 3 slots are
  // visited as 2, 1, 0. Controllers are passed over. With slots holding other, empty, controller,
  // the result is 1, because the empty slot 1 is met before slot 0.
  for (std::uint32_t slot = models->modelCount(); slot-- > 0;) {
    const SlotKind kind = slotKind(models->collectionAt(slot));
    if (kind == Empty) return 1;
    if (kind == OtherModel) return asset::specification::storedUserId(entity) != 0 ? 3 : 2;
  }
  // Reached when there are no slots or all of them hold controllers.
  return 0;
}

}  // namespace

Input::Input()
    : visemeNames_{"SIL", "PP", "FF", "TH", "DD", "kk", "CH", "SS", "NN", "RR", "aa", "EE", "ih", "oh", "ou"},
      onSetBodyTrackingContext_("OnSetBodyTrackingContext", kSetBodyTrackingContextPayload) {}

Input::~Input() = default;

avatar::updateable::UpdateResult Input::update(float) {
  const Scope scope("input::update", __FILE__, __LINE__);
  updateBodyTracking();
  updateLipSync();
  updateFacePoses();
  updateEyePoses();
  return {};
}

void Input::updateBodyTracking() {
  // feedBodyTracking takes the pose handle and not the provider, so a lambda adapts it to the call
  // updateKind makes.
  updateKind(registry<kyxAvatar2TrackingDataContext, tracking::BodyTrackingContext>(),
             [](const tracking::BodyTrackingContext& provider, entities::AnimationInputDataComponent& animationInput) {
               feedBodyTracking(provider.pose(), animationInput);
             });
}

void Input::updateLipSync() {
  updateKind(registry<kyxAvatar2LipSyncContext, tracking::LipSyncContext>(), feedLipSync);
}

void Input::updateFacePoses() { updateKind(registry<kyxAvatar2FacePoseProvider_, FacePoseProvider>(), feedFacePose); }

void Input::updateEyePoses() { updateKind(registry<kyxAvatar2EyePoseProvider_, EyePoseProvider>(), feedEyePose); }

bool Input::getEyePoseProvider(const avatar::Entity& entity) const {
  const EyePoseProvider* provider = liveProvider<EyePoseComponent>(entity);
  return provider != nullptr && provider->isValid();
}

bool Input::getFacePoseProvider(const avatar::Entity& entity) const {
  const FacePoseProvider* provider = liveProvider<FacePoseComponent>(entity);
  return provider != nullptr && provider->isValid();
}

bool Input::hasBodyTrackingProvider(const avatar::Entity& entity) const {
  const tracking::BodyTrackingContext* provider = liveProvider<BodyTrackingComponent>(entity);
  return provider != nullptr && provider->isPoseValid();
}

bool Input::sendBodyTrackingContextSet(const avatar::Entity& entity, std::int32_t value) {
  return onSetBodyTrackingContext_.sendWithPayload(SetBodyTrackingContextPayload{entity.id(), value});
}

void Input::setBodyTrackingContext(avatar::Entity& entity, const kyxAvatar2TrackingDataContext* record) {
  BodyTrackingComponent& component = componentOf<BodyTrackingComponent>(entity);
  component.setProvider(record);
  // After a null record there is no provider to reset. A bound one may be shared and have fetched
  // its skeleton already; the reset makes it fetch again for every entity that shares it.
  if (tracking::BodyTrackingContext* provider = component.provider()) provider->resetSkeletonVersion();
  // Sent after unbinding as well. The value comes from the model slots and the user id, not from
  // the record, so it does not tell binding from unbinding.
  sendBodyTrackingContextSet(entity, bodyTrackingContextValue(entity));
}

std::shared_ptr<tracking::BodyTrackingContext> Input::makeProvider(const kyxAvatar2TrackingDataContext& record) {
  return std::make_shared<tracking::BodyTrackingContext>(record);
}

std::shared_ptr<tracking::LipSyncContext> Input::makeProvider(const kyxAvatar2LipSyncContext& record) {
  // The one overload that passes more than the record: the viseme names, in the order the
  // constructor lists them.
  return std::make_shared<tracking::LipSyncContext>(record, visemeNames_);
}

std::shared_ptr<FacePoseProvider> Input::makeProvider(const kyxAvatar2FacePoseProvider_& record) {
  return std::make_shared<FacePoseProvider>(record);
}

std::shared_ptr<EyePoseProvider> Input::makeProvider(const kyxAvatar2EyePoseProvider_& record) {
  return std::make_shared<EyePoseProvider>(record);
}

}  // namespace input
