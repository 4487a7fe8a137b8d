#pragma once

#include <cstdint>
#include <vector>

namespace avatar {
class Entity;
}

namespace entities {

// One code per model the entity holds, in order: 0 the shared default model, 1 a
// controller model, 2 any other (kyxAvatar2LoadedAssetType).
std::vector<std::int32_t> getLoadedAssetTypes(const avatar::Entity& entity);

}  // namespace entities
