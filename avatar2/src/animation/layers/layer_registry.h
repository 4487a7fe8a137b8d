#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "animation/layers/external_ref_base.h"

namespace animation {

// Keeps the host's animation references alive and finds them by id or by the handle the
// host holds. Handles are drawn from one counter for the whole process, never 0 and never
// given twice, so a handle of a removed reference stays unknown.
class LayerRegistry {
 public:
  // The reference's handle; 0 for a null reference. An id already present keeps its
  // earlier entry in the id map.
  std::uint64_t addLayer(const std::shared_ptr<animation_internal::ExternalRefBase>& reference);
  animation_internal::ExternalRefBase* findById(std::uint32_t id) const;
  animation_internal::ExternalRefBase* findLayer(std::uint64_t handle) const;
  // Drops the registry's shares of a registered handle; an unknown handle is ignored.
  void removeLayer(std::uint64_t handle);

 private:
  std::unordered_map<std::uint32_t, std::shared_ptr<animation_internal::ExternalRefBase>> byId_;
  std::unordered_map<std::uint64_t, std::shared_ptr<animation_internal::ExternalRefBase>> byHandle_;
};

}  // namespace animation
