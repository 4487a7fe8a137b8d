#pragma once

#include <atomic>
#include <cstdint>

#include "core/facet.h"
#include "assets/asset_id_source.h"

namespace avatar::id {

// Also the source of asset ids: items and resources share the one counter.
class IAvatarIdProviding : public ::asset::IAssetIdSource {
 public:
  // Ids 1, 2, 3 ...; safe to call from any thread.
  virtual std::uint32_t nextId() = 0;
  std::uint32_t nextAssetId() final { return nextId(); }
};

class AvatarIdProvider final : public IAvatarIdProviding, public Facet<IAvatarIdProviding> {
 public:
  std::uint32_t nextId() override { return counter_.fetch_add(1) + 1; }

 private:
  std::atomic<std::uint32_t> counter_{0};
};

}  // namespace avatar::id
