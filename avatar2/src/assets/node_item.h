#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "assets/item.h"
#include "assets/item_container.h"
#include "assets/mesh_item.h"
#include "assets/skin_item.h"

namespace asset {

// One node of a model's hierarchy: its local transform, mesh, skin and links. A node
// owns its children; a child refers to its parent weakly.
class NodeItem : public Item {
 public:
  using Item::Item;

  // Links the node to its children, skin and mesh, given the collection's lists in
  // document order (the mesh list may hold empty entries).
  static bool connectChildren(const std::shared_ptr<NodeItem>& self, const ItemList& nodes, const ItemList& skins,
                              const ItemList& meshes);

  std::array<float, 3> translation{0.0f, 0.0f, 0.0f};
  std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
  std::array<float, 3> scale{1.0f, 1.0f, 1.0f};
  // The transform is in the document's axes (the node gave a matrix); otherwise it is in
  // the client's.
  bool documentAxes = false;
  std::int32_t meshIndex = -1;
  std::int32_t skinIndex = -1;
  std::shared_ptr<MeshItem> mesh;
  std::shared_ptr<SkinItem> skin;
  std::int32_t nodeIndex = 0;
  std::vector<std::int64_t> childIndices;
  std::vector<std::shared_ptr<NodeItem>> children;
  std::vector<std::uint32_t> childIds;
  std::uint32_t parentId = 0;
  std::int32_t parentIndex = -1;
  std::weak_ptr<NodeItem> parent;
  std::vector<double> weights;
};

}  // namespace asset
