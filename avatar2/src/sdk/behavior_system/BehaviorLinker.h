#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "behavior/Behavior.h"

namespace behavior_system {

// The behaviours linked to one entity, in the order they were linked.
class BehaviorLinker {
 public:
  using Visitor = std::function<void(avatar::behavior::Behavior& behavior, bool isMain)>;

  void link(std::shared_ptr<avatar::behavior::Behavior> behavior, bool isMain) {
    entries_.push_back({std::move(behavior), isMain});
  }
  // Each entry that has a behaviour instance, in order; isMain for the main behaviour.
  void forEachBehavior(const Visitor& visit) const {
    for (const Entry& entry : entries_)
      if (entry.behavior != nullptr) visit(*entry.behavior, entry.isMain);
  }

 private:
  struct Entry {
    std::shared_ptr<avatar::behavior::Behavior> behavior;
    bool isMain = false;
  };
  std::vector<Entry> entries_;
};

}  // namespace behavior_system
