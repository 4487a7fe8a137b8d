/*
 * Builds the query through which EmbodimentTracker samples an entity's tracking.
 */
#include "system/telemetry/input_tracking_states.h"

#include "core/system_state.h"
#include "entities/entity.h"
#include "tracking/input/input.h"

namespace avatar::telemetry {

TrackingStatesQuery inputTrackingStates(const input::IInput& input) {
  return [&input](std::int32_t entityId) -> std::optional<TrackingStates> {
    // Checked first, so neither the entity lookup nor the input facet is touched during shutdown.
    if (avatarSystem::isShuttingDown()) return std::nullopt;
    const avatar::Entity* entity = avatar::Entity::find(entityId);
    // Unlike nullopt, which leaves the tracker's switches alone, this samples as all off and
    // counts a disable for each that was on.
    if (entity == nullptr) return TrackingStates{};
    TrackingStates states;
    states.face = input.getFacePoseProvider(*entity);
    states.eye = input.getEyePoseProvider(*entity);
    states.body = input.hasBodyTrackingProvider(*entity);
    return states;
  };
}

}  // namespace avatar::telemetry
