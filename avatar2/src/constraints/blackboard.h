#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace constraints {

class BlackboardComponent {
 public:
  virtual ~BlackboardComponent() = default;
};

// What the constraint factories may look up while a solver loads: at most one
// component per concrete type.
class Blackboard {
 public:
  template <typename T>
  T* find() const {
    auto found = components_.find(typeid(T));
    return found == components_.end() ? nullptr : static_cast<T*>(found->second.get());
  }
  template <typename T>
  T& add(std::unique_ptr<T> component) {
    T& stored = *component;
    components_[typeid(T)] = std::move(component);
    return stored;
  }

 private:
  std::unordered_map<std::type_index, std::unique_ptr<BlackboardComponent>> components_;
};

}  // namespace constraints
