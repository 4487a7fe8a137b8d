/*
 * Turns the indices a node read from its document into pointers and ids, linking it with its
 * children, skin and mesh, and then passes the skin on to the mesh's primitives.
 */
#include "assets/node_item.h"

#include "logger/logger.h"
#include "core/profiling/named_scope.h"
#include "core/profiling/source_log.h"

namespace asset {

// A false return leaves the links made so far in place. The casts are unchecked, so each list must
// hold items of its expected type.
bool NodeItem::connectChildren(const std::shared_ptr<NodeItem>& self, const ItemList& nodes, const ItemList& skins,
                               const ItemList& meshes) {
  KYX_NAMED_SCOPE("Assets: glTF node connect children");
  for (std::int64_t childIndex : self->childIndices) {
    // The sign is tested first, because a negative index cast to unsigned would become huge.
    if (childIndex < 0 || static_cast<std::uint64_t>(childIndex) >= nodes.size()) {
      KYX_LOG_AS(logger::Level::Error, "NodeItem", "glTF load: child node index %lld out of range.",
              static_cast<long long>(childIndex));
      return false;
    }
    auto child = std::static_pointer_cast<NodeItem>(nodes[static_cast<size_t>(childIndex)]);
    self->children.push_back(child);
    self->childIds.push_back(child->assetId());
    // Rejects a node claimed by two parents or listed twice by one.
    if (!child->parent.expired()) {
      KYX_LOG_AS(logger::Level::Error, "NodeItem", "glTF load: child node already has parent?");
      return false;
    }
    child->parentId = self->assetId();
    child->parentIndex = self->nodeIndex;
    child->parent = self;
  }
  // A negative index, the default, means no skin; the mesh index works alike.
  if (self->skinIndex >= 0) {
    if (static_cast<std::uint64_t>(self->skinIndex) >= skins.size()) {
      KYX_LOG_AS(logger::Level::Error, "NodeItem", "glTF load: skin index out of range.");
      return false;
    }
    self->skin = std::static_pointer_cast<SkinItem>(skins[static_cast<size_t>(self->skinIndex)]);
  }
  if (self->meshIndex >= 0) {
    if (static_cast<std::uint64_t>(self->meshIndex) >= meshes.size()) {
      KYX_LOG_AS(logger::Level::Error, "NodeItem", "glTF load: mesh index out of range.");
      return false;
    }
    self->mesh = std::static_pointer_cast<MeshItem>(meshes[static_cast<size_t>(self->meshIndex)]);
  }
  // Tests the pointers, not the indices, because a valid mesh index may select an empty entry.
  if (self->skin && self->mesh) {
    for (const auto& primitive : self->mesh->primitives()) primitive->setSkin(self->skin);
  }
  return true;
}

}  // namespace asset
