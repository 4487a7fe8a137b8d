#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "animation/references/ExternalRefBase.h"

namespace animation {

// Keeps the host's animation references alive and finds them by id or by the handle
// (the reference's address) the host holds.
class LayerRegistry {
 public:
  // A key already present keeps its earlier entry.
  void addLayer(const std::shared_ptr<animation_internal::ExternalRefBase>& reference);
  animation_internal::ExternalRefBase* findById(std::uint32_t id) const;
  animation_internal::ExternalRefBase* findLayer(const void* handle) const;
  // Drops the registry's shares of a registered handle; an unknown handle is ignored.
  void removeLayer(const void* handle);

 private:
  std::unordered_map<std::uint32_t, std::shared_ptr<animation_internal::ExternalRefBase>> byId_;
  std::unordered_map<const void*, std::shared_ptr<animation_internal::ExternalRefBase>> byAddress_;
};

}  // namespace animation
