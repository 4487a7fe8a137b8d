#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "logger/logger.h"
#include "core/math/transform.h"
#include "core/profiling/source_log.h"
#include "entities/component.h"
#include "entities/entity.h"

namespace animation {

// An end-effector target per limb (0 to 3), none set at first: what the tracker node
// and the skeletal-constraint solver layer of the entity read.
class EndEffectorComponent : public entities::Component {
 public:
  static constexpr std::int32_t kLimbCount = 4;

  struct Slot {
    math::Transform target;
    bool set = false;
  };

  explicit EndEffectorComponent(avatar::Entity& entity) : entities::Component(entity) {}

  // The limb's slot takes the target, or is cleared for none. A limb outside 0 to 3 is
  // refused with a warning.
  bool setTargetTransform(std::int32_t limb, const std::optional<math::Transform>& target) {
    if (limb < 0 || limb >= kLimbCount) {
      KYX_LOG_AS(logger::Level::Warn, "EndEffectorComponent",
          "Failed to set end-effector target transform as the specified limb type is invalid.");
      return false;
    }
    Slot& slot = slots_[static_cast<std::size_t>(limb)];
    slot.set = target.has_value();
    // A cleared target keeps its last transform, ignored until the next set.
    if (target) slot.target = *target;
    return true;
  }
  // The limb's target, none while cleared or for a limb outside 0 to 3.
  std::optional<math::Transform> targetTransform(std::int32_t limb) const {
    const Slot* held = slot(limb);
    return held != nullptr && held->set ? std::optional<math::Transform>(held->target) : std::nullopt;
  }
  // Null outside 0 to 3.
  const Slot* slot(std::int32_t limb) const {
    return limb >= 0 && limb < kLimbCount ? &slots_[static_cast<std::size_t>(limb)] : nullptr;
  }

 private:
  std::array<Slot, kLimbCount> slots_{};
};

}  // namespace animation
