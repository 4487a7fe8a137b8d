#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

#include "entities/entity.h"
#include "entities/entity_events.h"
#include "core/events/event_declaration.h"

namespace avatar::component {

// Gives every created entity that the filter accepts a component of type C, and keeps
// the set of those components (owned by their entities) until the entities go.
template <class C>
class ComponentController {
 public:
  using Filter = std::function<bool(const entities::events::CreateEntityInfo&)>;
  using Make = std::function<std::unique_ptr<C>(Entity&)>;

  // An empty filter accepts every entity.
  ComponentController(Filter filter, Make make)
      : filter_(std::move(filter)),
        make_(std::move(make)),
        created_(
            ::events::EventDeclaration("OnEntityCreated", entities::events::kCreateEntityInfoPayload)
                .subscribeFunction<entities::events::CreateEntityInfo>(
                    [this](::events::EventId, const entities::events::CreateEntityInfo& info) { onCreated(info); })),
        destroyed_(::events::EventDeclaration("OnEntityDestroyed", entities::events::kDestroyEntityInfoPayload)
                       .subscribeFunction<entities::events::DestroyEntityInfo>(
                           [this](::events::EventId, const entities::events::DestroyEntityInfo& info) {
                             onDestroyed(info);
                           })) {
    created_.subscribe();
    destroyed_.subscribe();
  }

  ~ComponentController() {
    created_.unsubscribe();
    destroyed_.unsubscribe();
  }

  ComponentController(const ComponentController&) = delete;
  ComponentController& operator=(const ComponentController&) = delete;

  const std::unordered_set<C*>& components() const { return components_; }
  // The same components in the order their entities were created: a walk in this order
  // goes the same way on every run.
  const std::vector<C*>& inCreationOrder() const { return ordered_; }

 private:
  void onCreated(const entities::events::CreateEntityInfo& info) {
    if (info.entity == nullptr || (filter_ && !filter_(info))) return;
    // An entity that has one already keeps it; the new one is dropped.
    C* made = &info.entity->addComponent(make_(*info.entity));
    if (components_.insert(made).second) ordered_.push_back(made);
  }

  void onDestroyed(const entities::events::DestroyEntityInfo& info) {
    if (info.entity == nullptr) return;
    C* held = info.entity->template getComponent<C>();
    if (held == nullptr || components_.erase(held) == 0) return;
    ordered_.erase(std::find(ordered_.begin(), ordered_.end(), held));
  }

  Filter filter_;
  Make make_;
  std::unordered_set<C*> components_;
  std::vector<C*> ordered_;
  ::events::EventSubscription created_;
  ::events::EventSubscription destroyed_;
};

}  // namespace avatar::component
