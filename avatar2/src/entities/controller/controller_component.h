#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "entities/component.h"

namespace asset {
class ItemCollection;
}
namespace entities {
class ModelEntry;
}

namespace avatar::controller {

class Controller;

// Decides, for one entity, which controller model each hand shows, from the
// controller flags and type its body tracking reports. Driven by the controller
// service, not by the entity's own update.
class ControllerComponent final : public entities::Component {
 public:
  static constexpr std::int32_t kNone = -1;
  enum Side : std::int32_t { Left = 0, Right = 1 };

  ControllerComponent(Entity& entity, Controller& controller);

  void update();
  bool isShown(std::int32_t side) const { return shownType_[side] != kNone; }
  std::int32_t shownType(std::int32_t side) const { return shownType_[side]; }

  void switchController(std::int32_t side, std::int32_t type);
  void requestControllerAsset(std::int32_t type);
  void setControllerVisibility(std::int32_t side, std::int32_t type, bool visible);

 private:
  // The entity's first model holding the collection, or null.
  entities::ModelEntry* modelOf(const ::asset::ItemCollection* collection) const;
  // The same for the collection the service attached for the type.
  entities::ModelEntry* attachedModel(std::int32_t type) const;
  void setNodesEnabled(std::int32_t side, std::int32_t type, bool enabled);
  // Hides the nodes of the type the side shows, when another type takes its place.
  void hideReplaced(std::int32_t side, std::int32_t type);
  void attach(std::int32_t type, const std::shared_ptr<::asset::ItemCollection>& collection);

  std::array<std::int32_t, 2> wantedType_{kNone, kNone};
  std::array<std::int32_t, 2> shownType_{kNone, kNone};
  std::unordered_set<std::int32_t> attachedTypes_;
  Controller& controller_;
};

}  // namespace avatar::controller
