/*
 * Feeds lip-sync weights from an entity's input into the viseme layer, reordered to the input
 * service's viseme order. A map from viseme to input position is retried on each step until at
 * least one name matches, and is then kept. Until that happens the base layer is not stepped.
 */
#include "animation/layers/avatar_viseme_layer.h"

#include <algorithm>

#include "core/context.h"
#include "core/system_state.h"
#include "entities/animation_input_data_component.h"
#include "animation/service/entity_input.h"
#include "tracking/input/input.h"

namespace animation {

AvatarVisemeLayer::AvatarVisemeLayer(const avatar::Entity* entity, std::int32_t order,
                                     const std::array<NamedClipRef, kVisemeCount>& clips,
                                     std::unique_ptr<IFilter> filter)
    : VisemeLayer(order, clips, std::move(filter)), entity_(entity) {}

void AvatarVisemeLayer::resolveVisemeMap() {
  const entities::AnimationInputDataComponent* input = animationInputOf(entity_);
  // Without names nothing matches: an earlier attempt already left every slot at -1.
  if (input == nullptr || (input->lipSyncNames.empty() && !visemeMap_.empty())) return;
  const auto& names = avatarSystem::getContext()->getFacet<input::IInput>().getVisemeNames();
  visemeMap_.assign(names.size(), -1);
  for (std::size_t k = 0; k < names.size(); ++k) {
    auto found = std::ranges::find(input->lipSyncNames, names[k]);
    if (found != input->lipSyncNames.end())
      visemeMap_[k] = static_cast<std::int32_t>(found - input->lipSyncNames.begin());
  }
  // One match is enough to stop the retries, so visemes still at -1 keep a weight of 0 from then
  // on.
  resolved_ = std::ranges::any_of(visemeMap_, [](std::int32_t position) { return position != -1; });
}

void AvatarVisemeLayer::noteState(StepNotes& notes) const {
  VisemeLayer::noteState(notes);
  notes.note(this, sizeof(*this));
  // The object's size covers only the vector itself, so its elements are noted separately.
  notes.note(visemeMap_.data(), visemeMap_.size() * sizeof(visemeMap_[0]));
}

void AvatarVisemeLayer::doStep(float dt) {
  if (!resolved_) resolveVisemeMap();
  if (!resolved_) return;
  // If the input is gone after the map was resolved, no new weights are set but the base layer
  // still steps.
  if (const entities::AnimationInputDataComponent* input = animationInputOf(entity_)) {
    Weights weights{};
    const std::size_t count = std::min(visemeMap_.size(), weights.size());
    for (std::size_t k = 0; k < count; ++k) {
      const std::int32_t position = visemeMap_[k];
      // The map is kept when the input's lists change: a position past its values reads 0.
      if (position >= 0 && static_cast<std::size_t>(position) < input->lipSyncWeights.size())
        weights[k] = input->lipSyncWeights[static_cast<std::size_t>(position)];
    }
    setVisemeWeights(weights);
  }
  VisemeLayer::doStep(dt);
}

}  // namespace animation
