#pragma once

#include <memory>

#include "entities/component.h"
#include "entities/entity.h"
#include "tracking/input/input.h"

namespace input {

// Binds one entity to the shared provider of a host record of one kind. Created
// without a record; binding and unbinding leave it on the entity.
template <class Record, class Provider>
class PoseProviderComponent final : public entities::Component {
 public:
  PoseProviderComponent(avatar::Entity& entity, Input& input) : entities::Component(entity), input_(input) {
    registry().components().insert(this);
  }

  ~PoseProviderComponent() override {
    registry().components().erase(this);
    setProvider(nullptr);
  }

  // Lets go of the current provider (destroying it when no other entity shares it),
  // then joins the provider of record, made when there is none.
  void setProvider(const Record* record) {
    registry().release(record_, provider_);
    record_ = Record{};
    if (record == nullptr) return;
    provider_ = registry().acquire(*record, [this](const Record& r) { return input_.makeProvider(r); });
    record_ = *record;
  }

  Provider* provider() const { return provider_.get(); }
  const Record& record() const { return record_; }

 private:
  RegistryOf<Record, Provider>& registry() const { return input_.registry<Record, Provider>(); }

  Input& input_;
  std::shared_ptr<Provider> provider_;
  Record record_{};
};

template <class Component>
Component& Input::componentOf(avatar::Entity& entity) {
  if (Component* held = entity.getComponent<Component>()) return *held;
  return entity.addComponent(std::make_unique<Component>(entity, *this));
}

}  // namespace input
