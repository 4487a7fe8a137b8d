/*
 * Holds a set of joint-attached collision shapes that, once handed to the item, can be read but
 * not changed through it.
 */
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "assets/item.h"

namespace asset {

// One collision shape attached to a skeleton joint.
struct Collider {
  std::string jointName;
  std::int32_t jointType = 0;
  // 0 none, 1 sphere, 2 capsule, 3 box.
  std::int32_t shape = 0;
  std::array<float, 3> parameters{};
  std::array<float, 3> translation{};
  // Identity in x, y, z, w order.
  std::array<float, 4> rotation{0.0f, 0.0f, 0.0f, 1.0f};
  // Zero, not one, until a transform is filled in.
  std::array<float, 3> scale{};
};

class CollidersItem : public Item {
 public:
  CollidersItem(std::uint32_t assetId, std::vector<Collider> colliders)
      : Item(assetId), colliders_(std::move(colliders)) {}
  const std::vector<Collider>& colliders() const { return colliders_; }

 private:
  std::vector<Collider> colliders_;
};

}  // namespace asset
