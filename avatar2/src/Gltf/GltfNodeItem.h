#pragma once

#include <memory>

#include "Gltf/GltfDocument.h"
#include "sdk/asset_items/NodeItem.h"

namespace asset {

// Builds a node item from a glTF node.
class GltfNodeItem final : public NodeItem {
 public:
  using NodeItem::NodeItem;
  static std::shared_ptr<GltfNodeItem> create(const tinygltf::Node& node, std::int32_t nodeIndex,
                                              std::uint32_t assetId);
};

}  // namespace asset
