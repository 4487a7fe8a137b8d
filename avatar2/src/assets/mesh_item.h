/*
 * Groups primitives into a mesh and keeps their asset ids in a parallel list, filled by subclasses
 * through addPrimitive.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "assets/item.h"
#include "assets/mesh_primitive_item.h"

namespace asset {

// A mesh: its primitives in document order.
class MeshItem : public Item {
 public:
  using Item::Item;

  const std::vector<std::shared_ptr<MeshPrimitiveItem>>& primitives() const { return primitives_; }
  const std::vector<std::uint32_t>& primitiveIds() const { return primitiveIds_; }

 protected:
  void addPrimitive(std::shared_ptr<MeshPrimitiveItem> primitive) {
    // The id is read before the move below empties the pointer; the primitive must not be null.
    primitiveIds_.push_back(primitive->assetId());
    primitives_.push_back(std::move(primitive));
  }

 private:
  std::vector<std::shared_ptr<MeshPrimitiveItem>> primitives_;
  std::vector<std::uint32_t> primitiveIds_;
};

}  // namespace asset
