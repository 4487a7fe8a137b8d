/*
 * Accrues embodied time and counts tracking switches for the followed entity, one step per update
 * call.
 */
#include "system/telemetry/embodiment_tracker.h"

namespace avatar::telemetry {

void EmbodimentTracker::Sampled::sample(bool state) {
  // Only changes count: off, on, on, off gives one enabled and one disabled.
  if (state == on) return;
  ++(state ? switches.enabled : switches.disabled);
  on = state;
}

void EmbodimentTracker::update(std::chrono::nanoseconds now, const TrackingStatesQuery& query) {
  if (entity_) {
    if (kind_ >= DefaultAvatar && kind_ <= UserAvatar) {
      // Kinds start at 1, so UserAvatar (3) lands in index 2; NoKind accrues nothing.
      milliseconds_[kind_ - 1] += std::chrono::duration_cast<std::chrono::milliseconds>(now - clock_).count();
    }
    if (const std::optional<TrackingStates> states = query ? query(*entity_) : std::nullopt) {
      face_.sample(states->face);
      eye_.sample(states->eye);
      body_.sample(states->body);
    }
  }
  // Advances even with no entity followed, so that idle time is never credited to the next one.
  clock_ = now;
}

}  // namespace avatar::telemetry
