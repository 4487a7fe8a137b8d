#pragma once

#include <cstdint>
#include <vector>

#include "animation/layers/viseme_layer.h"

namespace avatar {
class Entity;
}

namespace animation {

// A viseme layer fed each step from the lip-sync names and weights of its entity's
// animation input, in the input service's viseme order.
class AvatarVisemeLayer final : public VisemeLayer {
 public:
  // The entity is not owned; it is checked to be alive before each use.
  AvatarVisemeLayer(const avatar::Entity* entity, std::int32_t order,
                    const std::array<NamedClipRef, kVisemeCount>& clips, std::unique_ptr<IFilter> filter);

  // How far the avatar speaks: everything but silence, by the layer's weight.
  float speakingWeight() const { return (1.0f - filteredWeights()[0]) * weight(); }
  // The position of each viseme among the input's names, -1 where there is none.
  const std::vector<std::int32_t>& visemeMap() const { return visemeMap_; }
  // The viseme layer's state, this layer's own fields and its map.
  void noteState(StepNotes& notes) const override;

 protected:
  void doStep(float dt) override;

 private:
  void resolveVisemeMap();

  const avatar::Entity* entity_;
  std::vector<std::int32_t> visemeMap_;
  bool resolved_ = false;
};

}  // namespace animation
