#include "entities/events/event_component.h"

#include <string_view>

#include "core/dyno/type_table.h"
#include "logger/logger.h"
#include "core/profiling/source_log.h"
#include "assets/event_definitions_item.h"
#include "assets/item_collection.h"
#include "behavior/system/behavior_component.h"
#include "entities/entity.h"
#include "core/events/event_system.h"

namespace entities::events {
namespace {

// The dyno type of the name, else the payload of values without a type number.
dyno::SystemTypeId payloadTypeNamed(const std::string& name) {
  if (const dyno::Type* type = dyno::findTypeByName(name.data(), name.size()))
    return {type->number(), dyno::SystemId::Dyno};
  return ::events::kExperimentalPayload;
}

}  // namespace

bool EventComponent::BehaviorStateMachineEventSink::handle(const ::events::Event& event) {
  if (behaviors_ == nullptr || !behaviors_->isEnabled()) return false;
  bool handled = false;
  behaviors_->linker().forEachBehavior(
      [&](avatar::behavior::Behavior& behavior, bool) { handled = behavior.handle(event) || handled; });
  return handled;
}

EventComponent::EventComponent(avatar::Entity& entity)
    : Component(entity),
      delivery_(std::make_shared<::events::EventDelivery>()),
      store_(::events::getSharedStringTable()) {}

EventComponent::~EventComponent() { delivery_->close(); }

void EventComponent::onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId) {
  const asset::ItemList& items = collection->getItemsOfType<asset::EventDefinitionsItem>();
  for (const std::shared_ptr<asset::Item>& item : items) {
    if (item == nullptr) continue;
    onEventDefinitions(static_cast<const asset::EventDefinitionsItem&>(*item).definitions());
    return;
  }
}

void EventComponent::onEventDefinitions(const std::map<std::string, std::string>& definitions) {
  auto* behaviors = entity().getComponent<avatar::behavior::system::BehaviorComponent>();
  if (behaviors == nullptr) return;
  stateMachineSink_.setTarget(*behaviors);
  ::events::EventRegistry* registry = ::events::getEventRegistry();
  if (registry == nullptr) return;
  for (const auto& [name, typeName] : definitions) {
    const ::events::EventId id = registry->getEventId(name);
    const dyno::SystemTypeId payloadType = payloadTypeNamed(typeName);
    registry->registerEvent(id, payloadType);
    if (payloadType == ::events::kVoidPayload) continue;
    {
      std::lock_guard guard(storeMutex_);
      store_.set(id, payloadType, std::any());
    }
    std::lock_guard guard(storeMutex_);
    store_.subscribe(id, payloadType, &stateMachineSink_);
  }
}

bool EventComponent::sendEvent(const ::events::Event& event) {
  bool handledHere = false;
  if (event.payload.has_value() && store_.set(event.id, event.payloadTypeId, event.payload)) {
    handledHere = true;
  } else {
    if (event.payload.has_value()) {
      const std::string name = ::events::eventName(event.id);
      KYX_LOG_AS(logger::Level::Error, "EventComponent",
          "Failed to send event: %.*s", static_cast<int>(name.size()), name.data());
    }
    handledHere = stateMachineSink_.handle(event);
  }
  // A subscriber may destroy the entity: nothing of this component is used afterwards.
  return delivery_->dispatch(event) || handledHere;
}

bool EventComponent::subscribe(::events::EventId id, std::shared_ptr<::events::EventSink> sink, OwnerKey owner) {
  return delivery_->subscribe(id, std::move(sink), owner);
}

void EventComponent::unsubscribeAll(OwnerKey owner) { delivery_->unsubscribeAll(owner); }

}  // namespace entities::events
