#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "entities/component.h"
#include "core/events/dynamic_store.h"
#include "core/events/event_delivery.h"
#include "core/events/event.h"
#include "core/events/event_sink.h"

namespace avatar::behavior::system {
class BehaviorComponent;
}

namespace entities::events {

// The entity's inbox. Every event sent to the entity goes, in this order and on the
// sending thread, into the value store when it carries a payload (entries that event
// definitions declared pass the value on to the behaviours), or straight to the
// behaviours when it carries none, and then to the entity's own subscribers.
class EventComponent : public Component {
 public:
  using OwnerKey = ::events::EventDelivery::OwnerKey;

  // Passes events on to the entity's behaviours once event definitions named them.
  class BehaviorStateMachineEventSink : public ::events::EventSink {
   public:
    bool handle(const ::events::Event& event) override;
    void setTarget(avatar::behavior::system::BehaviorComponent& behaviors) { behaviors_ = &behaviors; }
    bool hasTarget() const { return behaviors_ != nullptr; }

   private:
    avatar::behavior::system::BehaviorComponent* behaviors_ = nullptr;
  };

  explicit EventComponent(avatar::Entity& entity);
  // Releases the subscriptions first; a delivery still running finishes without them.
  ~EventComponent() override;

  // Takes the first event-definitions item of the collection, if any.
  void onCollectionLoaded(std::shared_ptr<asset::ItemCollection> collection, kyxAvatar2RequestId request) override;
  // Declares the events of a behaviour's event definitions (name to payload type name,
  // in name order) in the main registry, and gives each payload event a store entry
  // bound to the behaviours. Ignored for an entity without behaviour component.
  void onEventDefinitions(const std::map<std::string, std::string>& definitions);

  // True when the store took the payload, the behaviours or a subscriber handled it.
  bool sendEvent(const ::events::Event& event);
  // Records the sink under the owner and subscribes it to the id on the entity's
  // broadcaster; answers whether the broadcaster newly added it.
  bool subscribe(::events::EventId id, std::shared_ptr<::events::EventSink> sink, OwnerKey owner);
  // Unsubscribes and releases what the owner subscribed; only a warning when nothing.
  void unsubscribeAll(OwnerKey owner);

  const ::events::DynamicStore& store() const { return store_; }
  ::events::DynamicStore& store() { return store_; }
  const BehaviorStateMachineEventSink& stateMachineSink() const { return stateMachineSink_; }

 private:
  // Destroyed last: the broadcaster and its queue, shared with deliveries in progress.
  std::shared_ptr<::events::EventDelivery> delivery_;
  ::events::DynamicStore store_;
  std::mutex storeMutex_;  // held while event definitions write into the store
  BehaviorStateMachineEventSink stateMachineSink_;
};

}  // namespace entities::events
