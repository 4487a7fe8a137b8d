#pragma once

#include <cstdint>

namespace animation {

class Hierarchy;
class IAnimation;
class LayerRegistry;

// For the exported animation functions, which run only while the system runs.
IAnimation& getAnimationService();
// The service's registry of host-created layers, made on first use.
LayerRegistry& getAnimationLayerRegistry();
// The hierarchy of a loaded hierarchy asset, valid while the asset is loaded; null for
// an id that names no loaded asset or an asset of another kind.
const Hierarchy* getHierarchyForAssetId(std::uint32_t assetId);

}  // namespace animation
