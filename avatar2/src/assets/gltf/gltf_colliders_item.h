#pragma once

#include <memory>
#include <string_view>

#include "assets/gltf/gltf_model.h"
#include "assets/asset_id_source.h"
#include "assets/colliders_item.h"

namespace asset {

class GltfCollidersItem final : public CollidersItem {
 public:
  using CollidersItem::CollidersItem;
};

// The colliders of a mesh, or nothing (and no id drawn) when it has none.
std::shared_ptr<GltfCollidersItem> createGltfCollidersItem(const gltf::Model& model, IAssetIdSource& idSource,
                                                           std::string_view meshName);

}  // namespace asset
