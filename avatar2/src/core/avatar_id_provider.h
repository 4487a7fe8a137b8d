#pragma once

#include <atomic>
#include <cstdint>

#include "core/facet.h"

namespace avatar::id {

class IAvatarIdProviding {
 public:
  virtual ~IAvatarIdProviding() = default;
  // Ids 1, 2, 3 ...; safe to call from any thread.
  virtual std::uint32_t nextId() = 0;
};

class AvatarIdProvider final : public IAvatarIdProviding, public Facet<IAvatarIdProviding> {
 public:
  std::uint32_t nextId() override { return counter_.fetch_add(1) + 1; }

 private:
  std::atomic<std::uint32_t> counter_{0};
};

}  // namespace avatar::id
