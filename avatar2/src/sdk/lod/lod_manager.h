#pragma once

#include <memory>

#include "core/facet.h"

namespace avatar::LOD {

class ILODManager {
 public:
  virtual ~ILODManager() = default;
};

// Chooses the level of detail of the registered avatars.
class LODManager final : public ILODManager, public OptionalFacet<ILODManager> {};

std::unique_ptr<LODManager> createLODManager();

}  // namespace avatar::LOD
