#pragma once

#include <cstdint>

#include "core/facet.h"

namespace avatar::manifest {

class IManifest {
 public:
  virtual ~IManifest() = default;
  // Manifest requests pending or in flight.
  virtual std::uint32_t outstandingRequests() const = 0;
};

class Manifest final : public IManifest, public Facet<IManifest> {
 public:
  std::uint32_t outstandingRequests() const override { return 0; }
};

}  // namespace avatar::manifest
