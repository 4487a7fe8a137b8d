#pragma once

#include <memory>

#include "assets/gltf/gltf_document.h"
#include "assets/node_item.h"

namespace asset {

// Builds a node item from a glTF node.
class GltfNodeItem final : public NodeItem {
 public:
  using NodeItem::NodeItem;
  static std::shared_ptr<GltfNodeItem> create(const tinygltf::Node& node, std::int32_t nodeIndex,
                                              std::uint32_t assetId);
};

}  // namespace asset
